/*
 * Delivers pixels from a row buffer that is filled on demand. An index equal to valuesPerRow means
 * no row is pending, so the constructor and restart() leave it there, and the next nextPixel() has
 * readLine() unpack a whole row and set index to 0.
 */
#include "stream/ImageSampleReader.h"

#include "base/Memory.h"

#include <cstring>

ImageSampleReader::ImageSampleReader(Stream* source, int width, int colors, int bits)
    : source(source), colors(colors), bits(bits), valuesPerRow(0), line(nullptr), packed(nullptr),
      packedBytes(0), index(0) {
    if (width <= 0 || colors <= 0 || bits < 1 || bits > 8)
        return;
    int64_t values = static_cast<int64_t>(width) * colors;
    if (values > maxRowValues)
        return;
    valuesPerRow = static_cast<int>(values);
    line = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(valuesPerRow)));
    if (bits < 8) {
        // Rounded up to whole bytes: 5 samples of 3 bits take 15 bits, so 2 bytes.
        packedBytes = static_cast<int>((values * bits + 7) / 8);
        packed = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(packedBytes)));
    }
    index = valuesPerRow;
}

ImageSampleReader::~ImageSampleReader() {
    checkedFree(line);
    checkedFree(packed);
}

void ImageSampleReader::restart() {
    source->restart();
    index = valuesPerRow;
}

bool ImageSampleReader::nextPixel(unsigned char* pixel) {
    if (valuesPerRow == 0) {
        if (colors > 0)
            memset(pixel, 0, static_cast<size_t>(colors));
        return false;
    }
    if (index >= valuesPerRow)
        readLine();
    // valuesPerRow is a multiple of colors, so a pixel never straddles two rows.
    memcpy(pixel, line + index, static_cast<size_t>(colors));
    index += colors;
    return true;
}

// Samples of 8 bits are whole bytes; narrower ones are taken from the most
// significant end of the row's bytes, the next bits-wide group each.
void ImageSampleReader::readLine() {
    if (bits == 8) {
        int got = source->read(line, valuesPerRow);
        memset(line + got, 0xff, static_cast<size_t>(valuesPerRow - got));
    } else {
        int got = source->read(packed, packedBytes);
        // Filled before unpacking, so missing samples come out as the largest value, 2^bits - 1.
        memset(packed + got, 0xff, static_cast<size_t>(packedBytes - got));
        const uint32_t mask = (1u << bits) - 1;
        const uint8_t* byte = packed;
        uint32_t buffer = 0;
        int buffered = 0;
        for (int i = 0; i < valuesPerRow; ++i) {
            // One byte is enough, as bits is below 8 here. With 3-bit samples, 2 bits remain after
            // two samples; the next byte makes 10, and the third sample is buffer >> 7, masked.
            if (buffered < bits) {
                buffer = (buffer << 8) | *byte++;
                buffered += 8;
            }
            buffered -= bits;
            line[i] = static_cast<uint8_t>((buffer >> buffered) & mask);
        }
    }
    index = 0;
}
