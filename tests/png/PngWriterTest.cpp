/*
 * Builds PNG files in memory and checks them by decoding them again. The tests pass pixels to
 * PngImage, or rows straight to PngWriter, and own the returned ByteString through a unique_ptr.
 * decode turns those bytes into a DecodedPng, whose header fields, chunk order and rows are then
 * compared with what went in. Since the comparison is made on unfiltered rows, the encoder may
 * pick other row filters or deflate blocks without breaking these tests.
 */
#include "png/PngWriter.h"

#include "PngTestSupport.h"
#include "png/Crc32.h"
#include "png/PngImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The defaults stand for a file without a header: colour type starts at -1 because 0 is a real
// value, greyscale.
struct DecodedPng {
    std::vector<std::string> types;
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = -1;
    std::string palette, transparency;
    std::string rows; // unfiltered, packed as stored
};

// Reads back a file of ours: every CRC checked, the header's fixed fields
// checked, the data inflated and unfiltered by our own decoder.
DecodedPng decode(const ByteString* file) {
    DecodedPng png;
    std::string zlibData;
    // A bad signature or a truncated chunk gives an empty list, so the loop is skipped and types
    // stays empty.
    for (const PngChunk& chunk : pngChunks(bytesOf(file))) {
        // A PNG chunk's CRC covers its type and data but not its length field.
        std::string typed = chunk.type + chunk.data;
        EXPECT_EQ(chunk.storedCrc,
                  Crc32::of(reinterpret_cast<const uint8_t*>(typed.data()), typed.size()))
            << chunk.type;
        png.types.push_back(chunk.type);
        if (chunk.type == "IHDR") {
            EXPECT_EQ(chunk.data.size(), 13u);
            png.width = bigEndian(chunk.data, 0);
            png.height = bigEndian(chunk.data, 4);
            png.depth = uint8_t(chunk.data[8]);
            png.colorType = uint8_t(chunk.data[9]);
            // Compression method, filter method and interlace, all zero here: deflate, the
            // standard filters, no interlacing.
            EXPECT_EQ(chunk.data.substr(10), std::string(3, '\0'));
        } else if (chunk.type == "PLTE") {
            png.palette = chunk.data;
        } else if (chunk.type == "tRNS") {
            png.transparency = chunk.data;
        } else if (chunk.type == "IDAT") {
            // Joined before inflating, because a chunk border may fall anywhere in the zlib
            // stream.
            zlibData += chunk.data;
        }
    }
    // Samples per pixel, which the unfilter step needs to find the left neighbour: three for RGB,
    // one for grey levels and palette indexes.
    int colors = png.colorType == 2 ? 3 : 1;
    png.rows = inflated(zlibData, 15, static_cast<int>(png.width), colors, png.depth);
    return png;
}

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(PngWriterTest, ChunksOfAnRgbImage) {
    Bytes rgb;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            rgb.insert(rgb.end(), {uint8_t(x * 30), uint8_t(y * 50), uint8_t(x * y)});
    std::unique_ptr<ByteString> file(PngImage::fromRgb(rgb.data(), 7, 5));
    DecodedPng png = decode(file.get());
    EXPECT_EQ(png.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(png.width, 7u);
    EXPECT_EQ(png.height, 5u);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.colorType, 2);
    EXPECT_EQ(png.rows, text(rgb));
    // The end chunk is always the same twelve bytes.
    std::string bytes = bytesOf(file.get());
    // The explicit length keeps the leading zero bytes, which would otherwise end the literal at
    // once.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
}

// Grey images take the least depth whose levels hold all their values.
TEST(PngWriterTest, GreyImagesAtTheLeastExactDepth) {
    struct Case {
        const char* name;
        Bytes greys;
        int depth;
        // Each grey is its level times 255 / (2^depth - 1): at depth 2 the step is 85, so 170 is
        // level 2; at depth 4 it is 17, so 238 is level 14.
        Bytes levels;
    } cases[] = {
        {"black and white", {0, 255, 255, 0, 0, 255, 0, 0, 255}, 1, {0, 1, 1, 0, 0, 1, 0, 0, 1}},
        {"four levels", {0, 85, 170, 255, 85}, 2, {0, 1, 2, 3, 1}},
        {"sixteen levels", {0, 17, 34, 238, 255}, 4, {0, 1, 2, 14, 15}},
        {"any grey", {0, 1, 128, 255}, 8, {0, 1, 128, 255}},
        {"all white", {255, 255, 255}, 1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rgb;
        for (int y = 0; y < 2; ++y)
            for (uint8_t g : c.greys)
                rgb.insert(rgb.end(), {g, g, g});
        int width = static_cast<int>(c.greys.size());
        std::unique_ptr<ByteString> file(PngImage::fromRgb(rgb.data(), width, 2));
        DecodedPng png = decode(file.get());
        EXPECT_EQ(png.colorType, 0);
        EXPECT_EQ(png.depth, c.depth);
        // Our inflater's sample reader gives the unpacked levels back.
        size_t rowBytes = (static_cast<size_t>(width) * c.depth + 7) / 8;
        // Fatal, since the loop below indexes rows by this size.
        ASSERT_EQ(png.rows.size(), 2 * rowBytes);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x) {
                int bit = x * c.depth;
                int byte = uint8_t(png.rows[y * rowBytes + bit / 8]);
                // Samples are packed from the high bit down. At depth 2, x = 3 starts at bit 6 and
                // is shifted by 0, while x = 4 starts the next byte and is shifted by 6.
                int level = (byte >> (8 - c.depth - bit % 8)) & ((1 << c.depth) - 1);
                EXPECT_EQ(level, c.levels[x]) << "x " << x;
            }
    }
}

// Grey rows are kept as one byte a pixel until a row in colour arrives;
// the rows before it then reach the RGB file unchanged.
TEST(PngWriterTest, ColourAfterGreyRows) {
    Bytes rgb;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 9; ++x) {
            // At most 8 * 20 + 39 = 199, so the v + 1 of the very last pixel, the only coloured
            // one, cannot wrap.
            uint8_t v = static_cast<uint8_t>(x * 20 + y);
            rgb.insert(rgb.end(), {v, v, static_cast<uint8_t>(y == 39 && x == 8 ? v + 1 : v)});
        }
    std::unique_ptr<ByteString> file(PngImage::fromRgb(rgb.data(), 9, 40));
    DecodedPng png = decode(file.get());
    EXPECT_EQ(png.colorType, 2);
    EXPECT_EQ(png.rows, text(rgb));
}

// A mask keeps its rows as palette indexes; the painted sample's entry is
// opaque and the other transparent, both in the fill colour.
TEST(PngWriterTest, MasksArePalettesWithTransparency) {
    // Two rows of ten samples, two bytes each; the six padding bits are zero and are compared too.
    const Bytes rows = {0b10110000, 0b01000000, 0b11111111, 0b11000000};
    const uint8_t fill[3] = {200, 10, 30};
    for (int painted : {0, 1}) {
        SCOPED_TRACE(painted);
        std::unique_ptr<ByteString> file(PngImage::fromMask(rows.data(), 10, 2, painted, fill));
        DecodedPng png = decode(file.get());
        EXPECT_EQ(png.types, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
        EXPECT_EQ(png.colorType, 3);
        EXPECT_EQ(png.depth, 1);
        EXPECT_EQ(png.palette, "\xc8\x0a\x1e\xc8\x0a\x1e");
        // Indexed by sample value: with painted 1, entry 0 gets alpha 0 and entry 1 gets 255.
        EXPECT_EQ(png.transparency, painted ? std::string("\0\xff", 2) : std::string("\xff\0", 2));
        EXPECT_EQ(png.rows, text(rows));
    }
}

TEST(PngWriterTest, ExtremeShapes) {
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"one pixel", 1, 1}, {"one long row", 10000, 1}, {"one tall column", 1, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rgb(3 * static_cast<size_t>(c.width) * c.height);
        // Neighbouring bytes differ by 13 or 14, so no pixel is grey and the rows stay at three
        // bytes a pixel, as the comparison with rgb expects.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<uint8_t>(i * 13 + i / 7);
        std::unique_ptr<ByteString> file(PngImage::fromRgb(rgb.data(), c.width, c.height));
        DecodedPng png = decode(file.get());
        EXPECT_EQ(png.width, static_cast<uint32_t>(c.width));
        EXPECT_EQ(png.height, static_cast<uint32_t>(c.height));
        EXPECT_EQ(png.rows, text(rgb));
    }
}

// A large incompressible image spans several data chunks; their contents
// joined are one zlib stream.
TEST(PngWriterTest, DataSplitAcrossChunks) {
    const int width = 800, height = 600;
    Bytes rgb(3 * width * height);
    std::mt19937 random(7);
    for (uint8_t& b : rgb)
        b = static_cast<uint8_t>(random());
    std::unique_ptr<ByteString> file(PngImage::fromRgb(rgb.data(), width, height));
    DecodedPng png = decode(file.get());
    int dataChunks = 0;
    for (const std::string& type : png.types)
        dataChunks += type == "IDAT";
    // The stream is a little longer than the pixels, with a filter byte per row and the deflate
    // overhead. The count holds while that surplus does not reach the next multiple of
    // dataChunkSize.
    EXPECT_EQ(dataChunks, static_cast<int>(rgb.size() / PngWriter::dataChunkSize) + 1);
    EXPECT_EQ(png.rows, text(rgb));
}

TEST(PngWriterTest, RowsNotGivenAreZero) {
    // One of four rows is given, so finish has to supply the other three, nine zero bytes once
    // decoded.
    PngWriter writer(3, 4, 8, PngWriter::greyscale);
    const uint8_t row[3] = {9, 8, 7};
    writer.addRow(row);
    std::unique_ptr<ByteString> file(writer.finish());
    EXPECT_EQ(decode(file.get()).rows, std::string("\x09\x08\x07", 3) + std::string(9, '\0'));
}

} // namespace
