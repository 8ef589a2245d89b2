// The PNG forms of the converter's extracted images, each the smallest that
// keeps every pixel as given. Rows are given one at a time, in order, and
// finish() hands the whole file to the caller as a new ByteString; rows not
// given by then have all bits zero (black, or a mask's sample 0).
//
// A colour image arrives as rows of red, green and blue bytes. Where every
// pixel is grey it is written as greyscale, at the least depth of 1, 2, 4 or
// 8 bits whose levels hold every value exactly (a depth of d bits stands for
// the values that are multiples of 255 / (2^d - 1)); otherwise as 8-bit RGB.
// While the rows are grey only their grey bytes are kept, so a scanned page
// costs a byte per pixel until it is written.
//
// A mask arrives as its rows as decoded, one bit per sample. It becomes a
// one-bit palette image: the painted sample value in the fill colour,
// opaque, the other transparent.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteString;
class PngWriter;

class PngImage {
public:
    // A colour image.
    PngImage(int width, int height);
    // A mask; paintedSample 0 or 1, fill three bytes of red, green and blue.
    PngImage(int width, int height, int paintedSample, const uint8_t fill[3]);
    ~PngImage();
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    // 3 * width bytes for a colour image, (width + 7) / 8 for a mask.
    int rowBytes() const;
    void addRow(const uint8_t* row);
    ByteString* finish();

    // Whole images at once.
    static ByteString* fromRgb(const uint8_t* rgb, int width, int height);
    static ByteString* fromMask(const uint8_t* rows, int width, int height, int paintedSample,
                                const uint8_t fill[3]);

    // The least greyscale depth that holds all these grey values exactly.
    static int greyDepthFor(const bool* valueUsed);

private:
    void switchToColor();
    ByteString* finishGrey();

    int width;
    int height;
    bool mask;
    int rowsGiven;
    // Null while every row so far is grey (colour images).
    PngWriter* writer;
    uint8_t* greys;
    bool greyUsed[256];
};
