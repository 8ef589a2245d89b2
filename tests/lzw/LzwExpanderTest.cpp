/*
 * Runs the .Z reader on hand-made streams with known output, on streams packed by the compressor,
 * and on random or damaged bytes. Each stream goes through expandBytes, which takes the header
 * first and then the codes, and the tests judge the result code and, where the output is known,
 * the bytes. Random content comes from nextRandom with fixed seeds, so a failing round repeats on
 * the next run.
 */
#include <gtest/gtest.h>

#include "LzwTestSupport.h"

namespace {

using zformat::Result;

struct ExpandCase {
    const char* name;
    Bytes stream;
    Result result;
    const char* output;
};

TEST(LzwExpander, ExpandsAndRefuses) {
    // The first stream holds the nine-bit codes 65, 66, 257 and 259, low bits first. In block mode
    // 256 means clear, so new strings start at 257: AB, BA, ABA, and the output is A, B, AB, ABA.
    // Without block mode they start at 256. After a clear the rest of the group of eight codes is
    // padding, hence the six zeros behind 65 and 256.
    const ExpandCase cases[] = {
        {"abababa", {0x1F, 0x9D, 0x90, 0x41, 0x84, 0x04, 0x1C, 0x08}, Result::Ok, "ABABABA"},
        {"header_only", {0x1F, 0x9D, 0x90}, Result::Ok, ""},
        {"no_block_mode", withHeader(0x10, packCodes({65, 66, 256, 258}, 9)), Result::Ok,
         "ABABABA"},
        {"clear_then_codes", withHeader(0x90, packCodes({65, 256, 0, 0, 0, 0, 0, 0, 66, 67}, 9)),
         Result::Ok, "ABC"},
        {"first_code_is_clear", withHeader(0x90, packCodes({256, 65}, 9)), Result::CorruptInput,
         ""},
        {"first_code_is_string", withHeader(0x90, packCodes({300, 65}, 9)), Result::CorruptInput,
         ""},
        {"first_code_256_without_block_mode", withHeader(0x10, packCodes({256}, 9)),
         Result::CorruptInput, ""},
        {"self_referring_string", withHeader(0x90, packCodes({65, 258, 66, 258}, 9)),
         Result::CorruptInput, "AAAB"},
        {"trailing_bits_ignored", {0x1F, 0x9D, 0x90, 0x41, 0x84, 0x04, 0x1C}, Result::Ok, "ABAB"},
        {"one_byte_is_no_code", {0x1F, 0x9D, 0x90, 0x41}, Result::Ok, ""},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Expanded got = expandBytes(c.stream);
        EXPECT_EQ(got.result, c.result);
        if (c.result == Result::Ok) {
            EXPECT_EQ(got.bytes, bytesOf(c.output));
        }
    }
}

TEST(LzwExpander, ReadsInAnyPieces) {
    Bytes input = textInput(100000, 21);
    Bytes packed = compressBytes(input);
    for (size_t piece : {1, 3, 16, 4096}) {
        SCOPED_TRACE(piece);
        Expanded got = expandBytes(packed, ZSettings(), piece);
        EXPECT_EQ(got.result, Result::Ok);
        EXPECT_TRUE(got.bytes == input);
    }
}

// Cut anywhere, a stream expands to a prefix of its original.
TEST(LzwExpander, TruncatedStreamGivesPrefix) {
    Bytes input = textInput(4000, 22);
    for (int maxbits : {9, 16}) {
        Bytes packed = compressBytes(input, {maxbits, true, true});
        // Lengths start at 3 because a cut inside the header would be refused as corrupt input.
        for (size_t length = 3; length <= packed.size(); length++) {
            Bytes cut(packed.begin(), packed.begin() + static_cast<long>(length));
            Expanded got = expandBytes(cut);
            ASSERT_EQ(got.result, Result::Ok) << length;
            // The size has to be checked first: std::equal reads as many bytes from input as got
            // holds.
            ASSERT_LE(got.bytes.size(), input.size());
            ASSERT_TRUE(std::equal(got.bytes.begin(), got.bytes.end(), input.begin())) << length;
            if (length == packed.size()) {
                EXPECT_EQ(got.bytes.size(), input.size());
            }
        }
    }
}

uint32_t nextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are dropped.
    return *state >> 8;
}

// Random streams under every header a reader accepts: each ends as data or
// as corrupt input, inside the tables.
TEST(LzwExpander, SurvivesRandomStreams) {
    uint32_t state = 99;
    int corrupt = 0;
    for (int round = 0; round < 3000; round++) {
        uint8_t flags = static_cast<uint8_t>(nextRandom(&state) % 17);
        if (nextRandom(&state) & 1)
            flags |= 0x80;
        Bytes stream = {0x1F, 0x9D, flags};
        size_t length = nextRandom(&state) % 1500;
        for (size_t k = 0; k < length; k++)
            stream.push_back(static_cast<uint8_t>(nextRandom(&state)));
        Expanded got = expandBytes(stream);
        ASSERT_TRUE(got.result == Result::Ok || got.result == Result::CorruptInput);
        corrupt += got.result == Result::CorruptInput;
    }
    EXPECT_GT(corrupt, 0);
}

TEST(LzwExpander, SurvivesDamagedStreams) {
    Bytes input = textInput(8000, 23);
    Bytes packed = compressBytes(input);
    uint32_t state = 5;
    for (int round = 0; round < 2000; round++) {
        Bytes damaged = packed;
        int flips = 1 + static_cast<int>(nextRandom(&state) % 8);
        // The offset of 3 spares the header, and XOR with 1 to 255 changes the byte it hits.
        for (int k = 0; k < flips; k++)
            damaged[3 + nextRandom(&state) % (damaged.size() - 3)] ^=
                static_cast<uint8_t>(1 + nextRandom(&state) % 255);
        // The new size lies between 3 and the full size: for 100 bytes, 3 plus 0 to 97.
        damaged.resize(3 + nextRandom(&state) % (damaged.size() - 2));
        Expanded got = expandBytes(damaged);
        ASSERT_TRUE(got.result == Result::Ok || got.result == Result::CorruptInput);
    }
}

} // namespace
