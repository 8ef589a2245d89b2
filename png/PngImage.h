// The PNG forms of the converter's extracted images, each the smallest that
// keeps every pixel as given.
//
// A colour image arrives as rows of red, green and blue bytes. Where every
// pixel is grey it is written as greyscale, at the least depth of 1, 2, 4 or
// 8 bits whose levels hold every value exactly (a depth of d bits stands for
// the values that are multiples of 255 / (2^d - 1)); otherwise as 8-bit RGB.
//
// A mask arrives as its rows as decoded, one bit per sample. It becomes a
// one-bit palette image: the painted sample value in the fill colour,
// opaque, the other transparent.
//
// Both hand the whole file to the caller as a new ByteString; the pixels
// stay the caller's.
#pragma once

#include <cstdint>

class ByteString;

class PngImage {
public:
    static ByteString* fromRgb(const uint8_t* rgb, int width, int height);
    // paintedSample 0 or 1; fill three bytes of red, green and blue.
    static ByteString* fromMask(const uint8_t* rows, int width, int height, int paintedSample,
                                const uint8_t fill[3]);

    // The least greyscale depth that holds all these grey values exactly.
    static int greyDepthFor(const bool* valueUsed);
};
