// Writes one PNG file into memory: the signature, the header chunk, an
// optional palette and transparency chunk, the image data as a zlib stream
// of filtered rows split into data chunks, and the end chunk. Each chunk is
// its length, four type letters, the data and the CRC-32 of type and data,
// numbers high byte first.
//
// Rows are given in order as packed samples (high bits first within a byte
// at depths below 8); rows not given before finish() are zero. The writer
// owns the filtered rows until finish(), which hands the whole file to the
// caller as a new ByteString (and an empty one when asked again). Width and
// height are at least 1.
#pragma once

#include "png/RowFilter.h"

#include <cstddef>
#include <cstdint>

class ByteString;

class PngWriter {
public:
    enum ColorType { greyscale = 0, truecolor = 2, indexed = 3 };

    PngWriter(int width, int height, int bitDepth, ColorType colorType);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // entries colours of three bytes; for an indexed image, before finish().
    void setPalette(const uint8_t* rgb, int entries);
    // The alpha of the first entries palette colours; the rest are opaque.
    void setTransparency(const uint8_t* alpha, int entries);

    int rowBytes() const { return bytesPerRow; }
    void addRow(const uint8_t* row);
    ByteString* finish();

    // Chunks larger than this are split; the data runs on across them.
    static constexpr int dataChunkSize = 1 << 20;

private:
    void writeChunk(ByteString* file, const char* type, const uint8_t* data, size_t length) const;

    int width;
    int height;
    int bitDepth;
    ColorType colorType;
    int bytesPerRow;
    RowFilter filter;
    uint8_t* filtered;
    int rowsGiven;
    uint8_t palette[3 * 256];
    int paletteEntries;
    uint8_t alpha[256];
    int alphaEntries;
};
