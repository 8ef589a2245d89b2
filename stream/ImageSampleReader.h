// Splits the decoded rows of a sampled image into its samples, one pixel at a
// time, reading the source a row at a time: width pixels of `colors` samples
// per row, each sample 1 to 8 bits wide and packed most significant bit
// first. Every row starts on a byte boundary; bits left over in a row's last
// byte are dropped, and bytes missing at the end of the data read as 0xFF.
//
// The reader does not own its source (the outermost stream of the image's
// filter chain); it only reads it and restarts it. A geometry without
// samples, an absurdly wide row or a sample width outside 1 to 8 gives
// pixels of zeros.
#pragma once

#include "stream/Stream.h"

#include <cstdint>

class ImageSampleReader {
public:
    ImageSampleReader(Stream* source, int width, int colors, int bits);
    ~ImageSampleReader();

    ImageSampleReader(const ImageSampleReader&) = delete;
    ImageSampleReader& operator=(const ImageSampleReader&) = delete;

    // Restarts the source; the next pixel is the first of the image.
    void restart();

    // Stores the next pixel's `colors` samples, each 0 to 2^bits - 1, into
    // pixel. False (and zeros) when the geometry gives no samples.
    bool nextPixel(unsigned char* pixel);

    // Rows of more samples than this count as absurd.
    static constexpr int64_t maxRowValues = 1 << 24;

private:
    void readLine();

    Stream* source;
    int colors;
    int bits;
    int valuesPerRow; // 0 when the geometry is unusable
    uint8_t* line;    // the current row, one sample per byte
    uint8_t* packed;  // the row as read, for samples narrower than a byte
    int packedBytes;  // its size
    int index;        // next sample of line
};
