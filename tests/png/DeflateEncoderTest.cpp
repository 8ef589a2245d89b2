#include "png/DeflateEncoder.h"

#include "PngTestSupport.h"
#include "png/Adler32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string zlibOf(const std::string& data) {
    ByteString out;
    DeflateEncoder().compressZlib(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &out);
    return bytesOf(&out);
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(random());
    return s;
}

// Words drawn from a small vocabulary: repeats at every distance.
std::string wordText(size_t n, unsigned seed) {
    static const char* const words[] = {"the ", "page ", "image ", "stream ",
                                        "of ",  "a ",    "font ",  "\n"};
    std::mt19937 random(seed);
    std::string s;
    while (s.size() < n)
        s += words[random() % 8];
    s.resize(n);
    return s;
}

// Block type of the first block: the two bits behind the final-block bit.
int firstBlockType(const std::string& z) {
    return (uint8_t(z[2]) >> 1) & 3;
}

struct RoundTrip {
    const char* name;
    std::string data;
    int firstBlock; // -1: any
};

// Each input comes back whole through our own inflater; the header and
// trailer are zlib's, and the block type is the one its content calls for.
TEST(DeflateEncoderTest, RoundTrips) {
    std::string farRepeat = randomBytes(32760, 5);
    farRepeat += farRepeat.substr(0, 2000) + randomBytes(100, 6) + farRepeat.substr(0, 100);
    std::string longRuns =
        std::string(1000, 'x') + std::string(259, 'y') + std::string(3, 'z') + "abcabcabc";
    const RoundTrip cases[] = {
        {"empty", "", -1},
        {"one byte", "a", 1},
        {"three bytes", "abc", 1},
        {"short text", "a short line of text, a short line of text", 1},
        {"random bytes are stored", randomBytes(100000, 1), 0},
        {"text over many blocks", wordText(300000, 2), 2},
        {"runs longer than a match", longRuns, -1},
        {"repeats at the window's far end", farRepeat, -1},
        {"all byte values",
         [] {
             std::string s;
             for (int i = 0; i < 256 * 40; ++i)
                 s += static_cast<char>((i * 7) & 0xff);
             return s;
         }(),
         -1},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        std::string z = zlibOf(c.data);
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(uint8_t(z[0]), 0x78);
        EXPECT_EQ((uint8_t(z[0]) * 256 + uint8_t(z[1])) % 31, 0);
        EXPECT_EQ(bigEndian(z, z.size() - 4),
                  Adler32::of(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()));
        if (c.firstBlock >= 0) {
            EXPECT_EQ(firstBlockType(z), c.firstBlock);
        }
        EXPECT_EQ(inflated(z), c.data);
    }
}

// Incompressible data is stored: each block of symbols (one byte each
// here) costs five bytes of header beside its own, and no more.
TEST(DeflateEncoderTest, IncompressibleDataGrowsByTheStoredHeadersOnly) {
    std::string data = randomBytes(200000, 3);
    std::string z = zlibOf(data);
    EXPECT_EQ(z.size(), data.size() + 2 + 4 + 5 * (data.size() / 16383 + 1));
    EXPECT_EQ(inflated(z), data);
}

TEST(DeflateEncoderTest, RepetitiveDataShrinks) {
    EXPECT_LT(zlibOf(std::string(1 << 20, '\0')).size(), 1100u);
    std::string text = wordText(1 << 20, 4);
    EXPECT_LT(zlibOf(text).size(), text.size() / 3);
}

} // namespace
