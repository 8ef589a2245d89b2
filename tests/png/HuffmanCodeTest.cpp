#include "png/HuffmanCode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The Kraft sum of the lengths in units of 2^-maxBits: a complete code fills
// exactly 2^maxBits.
uint64_t kraftUnits(const HuffmanCode& code, int maxBits) {
    uint64_t units = 0;
    for (int s = 0; s < code.symbolCount(); ++s)
        if (code.length(s))
            units += uint64_t(1) << (maxBits - code.length(s));
    return units;
}

struct LengthCase {
    const char* name;
    std::vector<uint32_t> frequencies;
    int maxBits;
    std::vector<int> lengths;
};

const LengthCase lengthCases[] = {
    {"equal pair", {5, 5}, 15, {1, 1}},
    {"one symbol gets a partner", {0, 0, 9, 0}, 15, {1, 0, 1, 0}},
    {"no symbol at all", {0, 0, 0}, 15, {1, 1, 0}},
    {"skewed", {1, 1, 2, 4, 8}, 15, {4, 4, 3, 2, 1}},
    {"flat four", {3, 3, 3, 3}, 15, {2, 2, 2, 2}},
    {"skewed under a limit of 3", {1, 1, 2, 4, 8}, 3, {3, 3, 3, 3, 1}},
};

TEST(HuffmanCodeTest, Lengths) {
    for (const LengthCase& c : lengthCases) {
        SCOPED_TRACE(c.name);
        HuffmanCode code;
        code.build(c.frequencies.data(), static_cast<int>(c.frequencies.size()), c.maxBits);
        for (size_t s = 0; s < c.lengths.size(); ++s)
            EXPECT_EQ(code.length(static_cast<int>(s)), c.lengths[s]) << "symbol " << s;
        EXPECT_EQ(kraftUnits(code, c.maxBits), uint64_t(1) << c.maxBits);
    }
}

// Fibonacci frequencies make the deepest possible tree: 30 symbols would
// need 29 bits, which the limits of deflate cut to 15 (and 7 for the code
// lengths' own code) while the code stays complete and the rarest symbols
// keep the longest codes.
TEST(HuffmanCodeTest, DeepTreesAreCutToTheLimit) {
    std::vector<uint32_t> frequencies(30);
    uint32_t a = 1, b = 1;
    for (uint32_t& f : frequencies) {
        f = a;
        uint32_t next = a + b;
        a = b;
        b = next;
    }
    for (int maxBits : {15, 7, 5}) {
        SCOPED_TRACE(maxBits);
        HuffmanCode code;
        code.build(frequencies.data(), 30, maxBits);
        for (int s = 0; s < 30; ++s) {
            EXPECT_GE(code.length(s), 1);
            EXPECT_LE(code.length(s), maxBits);
            if (s > 0) {
                EXPECT_LE(code.length(s), code.length(s - 1));
            }
        }
        EXPECT_EQ(kraftUnits(code, maxBits), uint64_t(1) << maxBits);
    }
}

// The example of the deflate format's description: lengths 3 3 3 3 3 2 4 4
// give the codes 010 011 100 101 110 00 1110 1111, stored bit reversed.
TEST(HuffmanCodeTest, CanonicalCodes) {
    const uint8_t lengths[] = {3, 3, 3, 3, 3, 2, 4, 4};
    const uint16_t codes[] = {0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111};
    HuffmanCode code;
    code.assign(lengths, 8);
    for (int s = 0; s < 8; ++s) {
        uint16_t reversed = 0;
        for (int i = 0; i < lengths[s]; ++i)
            reversed = static_cast<uint16_t>(reversed << 1 | ((codes[s] >> i) & 1));
        EXPECT_EQ(code.reversedCode(s), reversed) << "symbol " << s;
    }
    const uint32_t frequencies[] = {1, 1, 1, 1, 1, 10, 0, 2};
    EXPECT_EQ(code.cost(frequencies), 5u * 3 + 10 * 2 + 2 * 4);
}

} // namespace
