/*
 * Checks the compressor byte by byte on small inputs and by round trip on large ones. Inputs pass
 * from a memory source through the compressor to a memory sink, and an expander from the test
 * support turns the result back. Further tests pin the byte counts, the choice of table size, the
 * clearing of a full table and the percentage text. The large inputs are there to reach wider
 * codes and full tables, which short strings cannot do.
 */
#include <gtest/gtest.h>

#include "LzwTestSupport.h"
#include "lzw/ByteSink.h"
#include "lzw/ByteSource.h"
#include "lzw/LzwCompressor.h"

namespace {

struct ExactCase {
    const char* name;
    const char* input;
    ZSettings settings;
    Bytes expected;
};

TEST(LzwCompressor, WritesExactBytes) {
    // ABABABA becomes A, B, AB, ABA. In block mode 256 is reserved for clearing, so AB is 257, BA
    // 258 and ABA 259; without it AB is 256 and ABA 258. The third header byte is the code width
    // plus 0x80 for block mode: 0x90 for 16 bits, 0x8C for 12, and 0x10 for 16 without block mode.
    const ExactCase cases[] = {
        {"abababa_defaults", "ABABABA", {}, {0x1F, 0x9D, 0x90, 0x41, 0x84, 0x04, 0x1C, 0x08}},
        {"empty_is_header_only", "", {}, {0x1F, 0x9D, 0x90}},
        {"twelve_bits_header",
         "ABABABA",
         {12, true, true},
         withHeader(0x8C, packCodes({65, 66, 257, 259}, 9))},
        {"no_block_mode_starts_at_256",
         "ABABABA",
         {16, false, true},
         withHeader(0x10, packCodes({65, 66, 256, 258}, 9))},
        {"no_header", "ABABABA", {16, true, false}, packCodes({65, 66, 257, 259}, 9)},
        {"single_byte", "x", {}, {0x1F, 0x9D, 0x90, 'x', 0x00}},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compressBytes(bytesOf(c.input), c.settings), c.expected);
    }
}

TEST(LzwCompressor, CountsInputAndOutput) {
    struct {
        const char* name;
        const char* input;
        // Output includes the three header bytes: four 9-bit codes are 36 bits, so 5 bytes and 8
        // in total. For empty input the input count is 1, not 0.
        int64_t in, out;
    } cases[] = {{"empty", "", 1, 3}, {"abababa", "ABABABA", 7, 8}, {"one", "x", 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes input = bytesOf(c.input);
        MemorySource in(input.data(), input.size());
        MemorySink out;
        LzwCompressor compressor(16, true, static_cast<int64_t>(input.size()));
        EXPECT_EQ(compressor.compress(in, out, true), zformat::Result::Ok);
        EXPECT_EQ(compressor.getInputCount(), c.in);
        EXPECT_EQ(compressor.getOutputCount(), c.out);
    }
}

// Without block mode 257 codes are 9 bits wide: the 33rd group holds one
// code and is written out whole, its tail left as the 32nd group had it.
TEST(LzwCompressor, WritesWholeGroupAtWidthChange) {
    Bytes input = noiseInput(400, 7);
    Bytes out = compressBytes(input, {16, false, true});
    // Header and 33 groups of 9 bytes come to 300, and more must follow, so that the last 9-bit
    // group is followed by wider codes.
    ASSERT_GT(out.size(), 3u + 297u + 10u);
    const size_t lastGroup = 3 + 32 * 9;
    for (size_t k = 2; k < 9; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out[lastGroup + k], out[lastGroup - 9 + k]);
    }
    // The lone code takes the group's first byte and the lowest bit of the second, so the other
    // seven bits are zero.
    EXPECT_EQ(out[lastGroup + 1] & 0xFE, 0);
    Expanded back = expandBytes(out);
    EXPECT_EQ(back.result, zformat::Result::Ok);
    EXPECT_EQ(back.bytes, input);
}

struct RoundTripCase {
    const char* name;
    Bytes input;
    ZSettings settings;
};

TEST(LzwCompressor, RoundTrips) {
    const RoundTripCase cases[] = {
        {"text_9_bits", textInput(300000, 1), {9, true, true}},
        {"text_10_bits_no_block", textInput(200000, 2), {10, false, true}},
        {"text_12_bits", textInput(300000, 3), {12, true, true}},
        {"text_13_bits_no_header", textInput(200000, 4), {13, true, false}},
        {"noise_14_bits", noiseInput(200000, 5), {14, true, true}},
        {"runs_15_bits_no_block", runsInput(400000, 6), {15, false, true}},
        {"text_16_bits", textInput(1500000, 7), {16, true, true}},
        {"noise_16_bits_no_block", noiseInput(600000, 8), {16, false, true}},
        {"runs_16_bits", runsInput(2000000, 9), {16, true, true}},
        {"zeros_16_bits", Bytes(300000, 0), {16, true, true}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes packed = compressBytes(c.input, c.settings);
        // The settings are passed because the row without a header gives the expander nothing else
        // to learn the width and mode from.
        Expanded back = expandBytes(packed, c.settings);
        EXPECT_EQ(back.result, zformat::Result::Ok);
        EXPECT_TRUE(back.bytes == c.input);
    }
}

// Which strings the table holds does not depend on how big a part of it
// the input size allows, so text (free of the one key that can be 0)
// comes out the same through every table size.
TEST(LzwCompressor, TableSizeDoesNotChangeTextOutput) {
    // The sizes fall into the five smaller tables, from 5003 to 50021 slots, and are compared with
    // -1, an unknown size, which takes the largest.
    const int64_t sizes[] = {100, 5000, 9000, 20000, 40000, 46999};
    for (int64_t size : sizes) {
        SCOPED_TRACE(size);
        for (int maxbits : {12, 16}) {
            Bytes input = textInput(static_cast<size_t>(size), static_cast<uint32_t>(size));
            ZSettings settings{maxbits, true, true};
            EXPECT_EQ(compressBytes(input, settings, size), compressBytes(input, settings, -1));
        }
    }
}

TEST(LzwCompressor, ChoosesTableBySize) {
    // Pairs sit on both sides of a limit: 4095 still takes 5003 slots, 4096 takes 9001. An unknown
    // size must take the largest table, as the input may turn out to be long.
    const struct {
        int64_t size;
        int hashSize;
    } cases[] = {{-1, 69001},    {0, 5003},      {4095, 5003},    {4096, 9001},   {8191, 9001},
                 {8192, 18013},  {16383, 18013}, {16384, 35023},  {32767, 35023}, {32768, 50021},
                 {46999, 50021}, {47000, 69001}, {1 << 30, 69001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(LzwCompressor::hashSizeFor(c.size), c.hashSize);
    }
}

// Text fills the 16-bit table; noise behind it lowers the ratio, and block
// mode starts a new table where plain mode keeps the full one.
TEST(LzwCompressor, ClearsTableWhenRatioFalls) {
    Bytes input = textInput(1200000, 11);
    Bytes noise = noiseInput(400000, 12);
    input.insert(input.end(), noise.begin(), noise.end());
    for (bool blockMode : {true, false}) {
        SCOPED_TRACE(blockMode);
        MemorySource in(input.data(), input.size());
        MemorySink out;
        LzwCompressor compressor(16, blockMode, static_cast<int64_t>(input.size()));
        ASSERT_EQ(compressor.compress(in, out, true), zformat::Result::Ok);
        if (blockMode)
            EXPECT_GT(compressor.getClearCount(), 0);
        else
            EXPECT_EQ(compressor.getClearCount(), 0);
        // Expands without settings, so the mode must be read from the header; a clear that the
        // expander missed would spoil the bytes after it.
        Expanded back = expandBytes(out.getBytes());
        EXPECT_EQ(back.result, zformat::Result::Ok);
        EXPECT_TRUE(back.bytes == input);
    }
}

TEST(LzwCompressor, FormatsPercentage) {
    // Digits past the second are cut, not rounded: -1/7 is -14.2857 percent and prints as -14.28%.
    // 214749 x 10000 is 2147490000, just over the 32-bit signed limit, so the arithmetic needs a
    // wider type.
    const struct {
        int64_t num, den;
        const char* text;
    } cases[] = {{5234, 10000, "52.34%"},      {-1, 7, "-14.28%"},
                 {-2, 1, "-200.00%"},          {0, 5, "0.00%"},
                 {3000000, 4000000, "75.00%"}, {7, 7, "100.00%"},
                 {214749, 1000000, "21.47%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percentageText(c.num, c.den), c.text);
    }
}

} // namespace
