// The pixels of an image a row at a time, in the form the image files store
// them, for the writers of html/ImageFiles.h (and any other file format that
// is written row by row).
//
// MaskRows gives the rows of a one-bit mask as decoded: (width + 7) / 8
// bytes, most significant bit first. ColorRows gives the rows of a sampled
// image through its colour map: three bytes of red, green and blue per
// pixel. Both read exactly the image's rows from the stream, so an inline
// image's data is never read past its end, and both fill what the data
// lacks with all bits set. Neither owns the stream or the colour map; both
// restart the stream when made.
#pragma once

#include "stream/ImageSampleReader.h"

#include <cstdint>

class ImageColorMap;
class Stream;

class MaskRows {
public:
    MaskRows(Stream* str, int width);

    int rowBytes() const { return bytesPerRow; }
    void nextRow(uint8_t* row);

private:
    Stream* str;
    int bytesPerRow;
};

class ColorRows {
public:
    ColorRows(Stream* str, int width, ImageColorMap* map);
    ~ColorRows();

    ColorRows(const ColorRows&) = delete;
    ColorRows& operator=(const ColorRows&) = delete;

    int rowBytes() const { return 3 * width; }
    void nextRow(uint8_t* rgb);

    // A component from 0 to 1 as a byte: times 255, plus 0.5, fraction
    // dropped; values beyond the range stick to its ends.
    static uint8_t componentByte(double v);

private:
    ImageSampleReader reader;
    ImageColorMap* map;
    int width;
    unsigned char* pixel;
};
