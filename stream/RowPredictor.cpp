#include "stream/RowPredictor.h"

#include "base/Memory.h"

#include <cstdlib>
#include <cstring>

namespace {

// Paeth's predictor: of the pixels left, above and above-left, the one
// closest to left + above - above-left, preferring left, then above.
int paethPredictor(int left, int up, int upLeft) {
    int p = left + up - upLeft;
    int toLeft = abs(p - left);
    int toUp = abs(p - up);
    int toUpLeft = abs(p - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// Components narrower or wider than a byte are packed most significant bit
// first, one row starting on a byte boundary.
uint32_t valueAt(const uint8_t* bytes, int64_t bitPos, int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++bitPos)
        value = (value << 1) | ((bytes[bitPos >> 3] >> (7 - (bitPos & 7))) & 1);
    return value;
}

void storeValue(uint8_t* bytes, int64_t bitPos, int bits, uint32_t value) {
    for (int i = bits - 1; i >= 0; --i, ++bitPos) {
        uint8_t mask = static_cast<uint8_t>(0x80 >> (bitPos & 7));
        if ((value >> i) & 1)
            bytes[bitPos >> 3] |= mask;
        else
            bytes[bitPos >> 3] &= static_cast<uint8_t>(~mask);
    }
}

} // namespace

RowPredictor::RowPredictor(Stream* source, int predictor, int columns, int colors, int bits)
    : source(source), predictor(predictor), colors(colors), bits(bits), valuesPerRow(0),
      bytesPerPixel(0), rowBytes(0), row(nullptr), previous(nullptr), stale(false), readIndex(0) {
    if (columns <= 0 || colors <= 0 || bits <= 0)
        return;
    // Every product is taken in 64 bits and bounded before the next one.
    int64_t values = static_cast<int64_t>(columns) * colors;
    if (values > maxRowBytes * 8)
        return;
    int64_t pixelBytes = (static_cast<int64_t>(colors) * bits + 7) / 8;
    int64_t total = (values * bits + 7) / 8 + pixelBytes;
    if (total > maxRowBytes)
        return;
    valuesPerRow = static_cast<int>(values);
    bytesPerPixel = static_cast<int>(pixelBytes);
    rowBytes = static_cast<int>(total);
    readIndex = rowBytes;
}

RowPredictor::~RowPredictor() {
    checkedFree(row);
    checkedFree(previous);
}

void RowPredictor::restart() {
    readIndex = rowBytes;
    stale = true;
}

// The rows are made when the first one is built, so that a stream which is
// never read costs nothing. The new row is read into the buffer of the row
// before the one above, which is no longer needed.
bool RowPredictor::buildRow() {
    if (rowBytes == 0)
        return false;
    const bool png = predictor >= 10 && predictor <= 15;
    uint8_t tag = 0;
    if (png && source->readRaw(&tag, 1) != 1)
        return false;

    if (!row) {
        row = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(rowBytes)));
        previous = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(rowBytes)));
        stale = true;
    }
    if (stale) {
        memset(row, 0, static_cast<size_t>(rowBytes));
        memset(previous, 0, static_cast<size_t>(rowBytes));
        stale = false;
    }
    const int filled = source->readRaw(previous + bytesPerPixel, rowBytes - bytesPerPixel);
    if (!png && filled == 0)
        return false;
    uint8_t* above = row;
    row = previous;
    previous = above;

    // A row cut short by the end of the data is delivered whole: its missing
    // bytes keep the values of the row above.
    const int i = bytesPerPixel + filled;
    memcpy(row + i, previous + i, static_cast<size_t>(rowBytes - i));

    if (png)
        undoPngFilter(tag, filled);
    else if (predictor == 2)
        addLeftPixels(filled);
    readIndex = bytesPerPixel;
    return true;
}

int RowPredictor::read(uint8_t* buffer, int count) {
    int done = 0;
    while (done < count && (readIndex < rowBytes || buildRow())) {
        int piece = rowBytes - readIndex;
        if (piece > count - done)
            piece = count - done;
        memcpy(buffer + done, row + readIndex, static_cast<size_t>(piece));
        readIndex += piece;
        done += piece;
    }
    return done;
}

// PNG filters work on bytes: "left" is the byte one pixel (rounded up to whole
// bytes) back, "up" the byte at the same place in the row above. Tags beyond
// Paeth leave the row as it came.
void RowPredictor::undoPngFilter(int tag, int filled) {
    const int step = bytesPerPixel;
    const int last = bytesPerPixel + filled;
    uint8_t* cur = row;
    const uint8_t* up = previous;
    switch (tag) {
    case 1:
        for (int i = step; i < last; ++i)
            cur[i] = static_cast<uint8_t>(cur[i] + cur[i - step]);
        break;
    case 2:
        for (int i = step; i < last; ++i)
            cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
        break;
    case 3:
        for (int i = step; i < last; ++i)
            cur[i] = static_cast<uint8_t>(cur[i] + ((cur[i - step] + up[i]) >> 1));
        break;
    case 4:
        for (int i = step; i < last; ++i)
            cur[i] =
                static_cast<uint8_t>(cur[i] + paethPredictor(cur[i - step], up[i], up[i - step]));
        break;
    default:
        break;
    }
}

// The TIFF predictor works on component values: each becomes its sum with the
// same component of the pixel on its left, modulo 2^bits. Only the values
// that the row's data covered completely are summed.
void RowPredictor::addLeftPixels(int filled) {
    uint8_t* data = row + bytesPerPixel;
    if (bits == 8) {
        for (int i = colors; i < filled; ++i)
            data[i] = static_cast<uint8_t>(data[i] + data[i - colors]);
        return;
    }
    if (bits > 32)
        return;
    const uint64_t modulus = uint64_t(1) << bits;
    int64_t covered = static_cast<int64_t>(filled) * 8 / bits;
    if (covered > valuesPerRow)
        covered = valuesPerRow;
    for (int64_t k = colors; k < covered; ++k) {
        uint64_t sum =
            uint64_t(valueAt(data, k * bits, bits)) + valueAt(data, (k - colors) * bits, bits);
        storeValue(data, k * bits, bits, static_cast<uint32_t>(sum % modulus));
    }
}
