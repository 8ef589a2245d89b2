#include "stream/ImageSampleReader.h"

#include "base/Memory.h"

#include <cstring>

ImageSampleReader::ImageSampleReader(Stream* source, int width, int colors, int bits)
    : source(source), colors(colors), bits(bits), valuesPerRow(0), line(nullptr), index(0) {
    if (width <= 0 || colors <= 0 || bits < 1 || bits > 8)
        return;
    int64_t values = static_cast<int64_t>(width) * colors;
    if (values > maxRowValues)
        return;
    valuesPerRow = static_cast<int>(values);
    line = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(valuesPerRow)));
    index = valuesPerRow;
}

ImageSampleReader::~ImageSampleReader() {
    checkedFree(line);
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
    memcpy(pixel, line + index, static_cast<size_t>(colors));
    index += colors;
    return true;
}

// Samples of 8 bits are whole bytes; narrower ones are taken from the most
// significant end of the bytes, which are read as the samples need them.
void ImageSampleReader::readLine() {
    if (bits == 8) {
        for (int i = 0; i < valuesPerRow; ++i) {
            int c = source->getNextChar();
            line[i] = static_cast<uint8_t>(c < 0 ? 0xff : c);
        }
    } else {
        const uint32_t mask = (1u << bits) - 1;
        uint32_t buffer = 0;
        int buffered = 0;
        for (int i = 0; i < valuesPerRow; ++i) {
            if (buffered < bits) {
                int c = source->getNextChar();
                buffer = (buffer << 8) | static_cast<uint32_t>(c < 0 ? 0xff : c);
                buffered += 8;
            }
            buffered -= bits;
            line[i] = static_cast<uint8_t>((buffer >> buffered) & mask);
        }
    }
    index = 0;
}
