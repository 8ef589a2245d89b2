/*
 * Feeds small byte strings through a FileStream into ImageSampleReader and compares the unpacked
 * samples with lists worked out by hand. The table test builds a fresh file, source and reader for
 * each row, calls restart and then lets samples() pull pixels one at a time. It checks the sample
 * values and whether nextPixel returned true throughout. A second test restarts one reader in the
 * middle of a row.
 */
#include "stream/ImageSampleReader.h"

#include "stream/FileStream.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The samples of `pixels` pixels, in order.
std::vector<int> samples(ImageSampleReader& reader, int pixels, int colors, bool* allTrue) {
    std::vector<int> out;
    *allTrue = true;
    // nextPixel stands to the left of the &&, so it still runs after an earlier false. The buffer
    // is zeroed for each pixel, which is where a 0 comes from if nothing is stored.
    for (int i = 0; i < pixels; ++i) {
        unsigned char pixel[8] = {0};
        *allTrue = reader.nextPixel(pixel) && *allTrue;
        out.insert(out.end(), pixel, pixel + colors);
    }
    return out;
}

TEST(ImageSampleReader, Samples) {
    struct Row {
        const char* name;
        int width, colors, bits;
        // Data with a zero byte inside needs the explicit length, or the string would end at that
        // byte.
        std::string data;
        int pixels;
        std::vector<int> expected;
        bool usable;
    } rows[] = {
        {"4 bits, leftover nibble dropped",
         3,
         1,
         4,
         "\x12\x34\x56\x78",
         6,
         {1, 2, 3, 5, 6, 7},
         true},
        {"1 bit, ten samples take two bytes",
         10,
         1,
         1,
         std::string("\xa5\xc0\x00\x40", 4),
         20,
         {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         true},
        {"2 bits, two colours", 2, 2, 2, "\x1b", 2, {0, 1, 2, 3}, true},
        {"8 bits, three colours", 2, 3, 8, "\x01\x02\x03\x04\x05\x06", 2, {1, 2, 3, 4, 5, 6}, true},
        {"missing bytes read as all ones", 2, 1, 8, "\x07", 4, {7, 255, 255, 255}, true},
        {"missing bytes at 4 bits", 2, 1, 4, "", 2, {15, 15}, true},
        {"no width", 0, 1, 8, "\x01", 1, {0}, false},
        {"16 bits is not a sample width here", 1, 1, 16, "\x01\x02", 1, {0}, false},
        {"absurd row", 1 << 30, 4, 8, "\x01", 1, {0, 0, 0, 0}, false},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes(row.data);
        FileStream* source = fileRegion(f, 0, -1);
        ImageSampleReader reader(source, row.width, row.colors, row.bits);
        reader.restart();
        bool usable;
        EXPECT_EQ(samples(reader, row.pixels, row.colors, &usable), row.expected) << row.name;
        EXPECT_EQ(usable, row.usable) << row.name;
        delete source;
        fclose(f);
    }
}

TEST(ImageSampleReader, RestartBeginsTheImageAgain) {
    FILE* f = fileWithBytes("\x12\x34\x56\x78");
    FileStream* source = fileRegion(f, 0, -1);
    ImageSampleReader reader(source, 3, 1, 4);
    reader.restart();
    bool usable;
    // Stops after two of the three samples in the row, so the next restart has to drop the unread
    // 3 as well as go back to the first byte.
    std::vector<int> first = samples(reader, 2, 1, &usable);
    reader.restart();
    EXPECT_EQ(samples(reader, 3, 1, &usable), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(first, (std::vector<int>{1, 2}));
    delete source;
    fclose(f);
}

} // namespace
