#include "png/Adler32.h"
#include "png/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint8_t* bytesOf(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

struct ChecksumCase {
    const char* name;
    std::string input;
    uint32_t crc;
    uint32_t adler;
};

// Published check values of both sums.
const ChecksumCase checksumCases[] = {
    {"empty", "", 0x00000000u, 0x00000001u},
    {"one letter", "a", 0xe8b7be43u, 0x00620062u},
    {"check string", "123456789", 0xcbf43926u, 0x091e01deu},
    {"a word", "Wikipedia", 0xadaac02eu, 0x11e60398u},
    {"chunk type alone", "IEND", 0xae426082u, 0x02d70121u},
};

TEST(ChecksumTest, KnownValues) {
    for (const ChecksumCase& c : checksumCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Crc32::of(bytesOf(c.input), c.input.size()), c.crc);
        EXPECT_EQ(Adler32::of(bytesOf(c.input), c.input.size()), c.adler);
    }
}

// The sums of a long input given in uneven pieces equal those of the whole,
// and the Adler sums stay right across many reductions of all-ones bytes,
// the input that makes them grow fastest.
TEST(ChecksumTest, PiecesAndLongInputs) {
    std::vector<uint8_t> data(200000, 0xff);
    for (size_t i = 0; i < data.size(); i += 7)
        data[i] = static_cast<uint8_t>(i * 31);
    Crc32 crc;
    Adler32 adler;
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 + 1) {
        size_t n = std::min(piece, data.size() - at);
        crc.update(data.data() + at, n);
        adler.update(data.data() + at, n);
    }
    EXPECT_EQ(crc.value(), Crc32::of(data.data(), data.size()));
    EXPECT_EQ(adler.value(), Adler32::of(data.data(), data.size()));

    uint64_t low = 1, high = 0;
    for (uint8_t b : data) {
        low = (low + b) % 65521;
        high = (high + low) % 65521;
    }
    EXPECT_EQ(adler.value(), static_cast<uint32_t>(high << 16 | low));
}

} // namespace
