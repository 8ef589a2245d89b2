/*
 * Filters rows as they come and builds the file only in finish. addRow puts each row, behind its
 * filter type byte, at the next place in one buffer of height times bytesPerRow + 1 bytes; finish
 * fills that buffer up, compresses it as a single stream and appends the chunks in order. Palette
 * and alpha must be set before then. finish also frees the buffer, and the null pointer it leaves
 * makes a later addRow do nothing.
 */
#include "png/PngWriter.h"

#include "base/ByteString.h"
#include "base/Memory.h"
#include "png/Crc32.h"
#include "png/DeflateEncoder.h"

#include <algorithm>
#include <cstring>

namespace {

int channelsOf(PngWriter::ColorType type) {
    return type == PngWriter::truecolor ? 3 : 1;
}

int packedRowBytes(int width, int bitDepth, PngWriter::ColorType type) {
    // Counted in 64 bits, since width times depth times channels can pass the range of int. Ten
    // one-bit samples give 17 / 8 = 2 bytes.
    int64_t bits = static_cast<int64_t>(width) * bitDepth * channelsOf(type);
    return static_cast<int>((bits + 7) / 8);
}

void putBigEndian(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

} // namespace

// bytesPerRow is declared before filter and filtered, so it is set when they use it. For pixels of
// less than 8 bits the filter distance would divide to 0 and is raised to 1.
PngWriter::PngWriter(int width, int height, int bitDepth, ColorType colorType)
    : width(width), height(height), bitDepth(bitDepth), colorType(colorType),
      bytesPerRow(packedRowBytes(width, bitDepth, colorType)),
      filter(bytesPerRow, std::max(1, bitDepth * channelsOf(colorType) / 8)),
      filtered(static_cast<uint8_t*>(
          checkedAlloc((static_cast<size_t>(bytesPerRow) + 1) * static_cast<size_t>(height)))),
      rowsGiven(0), paletteEntries(0), alphaEntries(0) {}

PngWriter::~PngWriter() {
    checkedFree(filtered);
}

void PngWriter::setPalette(const uint8_t* rgb, int entries) {
    // A count outside 0 to 256 is clamped to fit the palette array.
    paletteEntries = std::min(std::max(entries, 0), 256);
    memcpy(palette, rgb, 3 * static_cast<size_t>(paletteEntries));
}

void PngWriter::setTransparency(const uint8_t* a, int entries) {
    alphaEntries = std::min(std::max(entries, 0), 256);
    memcpy(alpha, a, static_cast<size_t>(alphaEntries));
}

void PngWriter::addRow(const uint8_t* row) {
    if (rowsGiven >= height || !filtered)
        return;
    filter.filterRow(row, filtered + static_cast<size_t>(rowsGiven) * (bytesPerRow + 1));
    ++rowsGiven;
}

ByteString* PngWriter::finish() {
    if (!filtered)
        return new ByteString();
    if (rowsGiven < height) {
        uint8_t* zero = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(bytesPerRow) + 1));
        memset(zero, 0, static_cast<size_t>(bytesPerRow) + 1);
        // Zero rows pass through addRow so that they get filter types like the others, and its
        // count ends the loop.
        while (rowsGiven < height)
            addRow(zero);
        checkedFree(zero);
    }

    ByteString* file = new ByteString(reinterpret_cast<const char*>(signature), 8);
    uint8_t header[13];
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header + 4, static_cast<uint32_t>(height));
    header[8] = static_cast<uint8_t>(bitDepth);
    header[9] = static_cast<uint8_t>(colorType);
    header[10] = 0; // deflate
    header[11] = 0; // the five row filters
    header[12] = 0; // not interlaced
    writeChunk(file, "IHDR", header, sizeof(header));
    // PNG wants PLTE before tRNS, and both before the image data.
    if (paletteEntries)
        writeChunk(file, "PLTE", palette, 3 * static_cast<size_t>(paletteEntries));
    if (alphaEntries)
        writeChunk(file, "tRNS", alpha, static_cast<size_t>(alphaEntries));

    ByteString stream;
    DeflateEncoder().compressZlib(
        filtered, (static_cast<size_t>(bytesPerRow) + 1) * static_cast<size_t>(height), &stream);
    // The rows are no longer needed while the file is put together.
    checkedFree(filtered);
    filtered = nullptr;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(stream.cString());
    size_t left = static_cast<size_t>(stream.getLength());
    // Runs at least once. A stream of 2500000 bytes goes out as two pieces of 1048576 and one of
    // 402848.
    do {
        size_t piece = std::min(left, static_cast<size_t>(dataChunkSize));
        writeChunk(file, "IDAT", data, piece);
        data += piece;
        left -= piece;
    } while (left > 0);
    writeChunk(file, "IEND", nullptr, 0);
    return file;
}

void PngWriter::writeChunk(ByteString* file, const char* type, const uint8_t* data,
                           size_t length) const {
    uint8_t number[4];
    putBigEndian(number, static_cast<uint32_t>(length));
    file->append(reinterpret_cast<const char*>(number), 4);
    // The CRC leaves out the length field, so it starts with the type letters.
    Crc32 crc;
    crc.update(reinterpret_cast<const uint8_t*>(type), 4);
    file->append(type, 4);
    if (length) {
        crc.update(data, length);
        file->append(reinterpret_cast<const char*>(data), static_cast<int>(length));
    }
    putBigEndian(number, crc.value());
    file->append(reinterpret_cast<const char*>(number), 4);
}
