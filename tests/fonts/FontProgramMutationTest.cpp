// Thousands of damaged programs through both readers: truncated, with bytes
// flipped, with counts and offsets set to extreme values. Each program sits
// in a heap block of exactly its size, so the sanitizers catch any read
// outside it. Nothing is expected but a clean return.
#include "FontProgramBuilder.h"
#include "fonts/Type1CFontFile.h"
#include "fonts/Type1FontFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using fontprograms::CompactProgram;
using fontprograms::compactProgram;

namespace {

// A fixed-seed generator so that a failing program can be reproduced.
struct Random {
    // The state must not be zero, since the shifts and xors would then yield zero forever.
    uint64_t state = 0x9e3779b97f4a7c15ull;
    unsigned next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<unsigned>(state >> 16);
    }
    // Returns 0 to n - 1, and 0 for an n of 0, where the remainder would be undefined.
    unsigned below(unsigned n) { return n ? next() % n : 0; }
};

// Applies up to four edits in turn, each to the result of the one before, so a later edit can hit
// bytes that an earlier one inserted or moved. A truncation at position 0 empties the string and
// ends the loop, because no index would be valid any more.
std::string mutate(const std::string& seed, Random& random) {
    std::string out = seed;
    static const unsigned char extremes[] = {0x00, 0x01, 0x02, 0x04, 0x0c, 0x1c, 0x1d,
                                             0x1e, 0x7f, 0x80, 0xf7, 0xfe, 0xff};
    int edits = 1 + random.below(4);
    for (int i = 0; i < edits && !out.empty(); ++i) {
        size_t at = random.below(static_cast<unsigned>(out.size()));
        switch (random.below(5)) {
        case 0:
            out[at] = static_cast<char>(random.below(256));
            break;
        case 1:
            out[at] = static_cast<char>(extremes[random.below(sizeof(extremes))]);
            break;
        case 2:
            out.resize(at);
            break;
        case 3:
            // Inserting or erasing moves the bytes behind it while offsets stored in the program
            // keep their values, so the two stop agreeing.
            out.insert(at, std::string(1 + random.below(8), static_cast<char>(0xff)));
            break;
        default:
            // A count that runs past the end is cut to the bytes that are left.
            out.erase(at, 1 + random.below(4));
            break;
        }
    }
    return out;
}

// The readers get a copy because a std::string keeps a terminator behind its last byte, which
// would hide an overrun by one.
void runBothReaders(const std::string& program) {
    size_t n = program.size();
    // An empty program gets a block of one byte, but the readers are still told a length of 0.
    unsigned char* exact = new unsigned char[n ? n : 1];
    memcpy(exact, program.data(), n);
    {
        // Each reader has its own scope, so it is destroyed before the bytes it was given are
        // released.
        Type1FontFile type1(exact, n);
        GlyphEncoding* encoding = type1.builtInEncoding(false);
        if (encoding) {
            EXPECT_EQ(encoding->getSize(), 256);
        }
    }
    {
        Type1CFontFile compact(exact, n);
        // The encoding asked for with true is deleted below, unlike the one asked for with false
        // above. A null result is accepted, and deleting null does nothing.
        GlyphEncoding* encoding = compact.builtInEncoding(true);
        if (encoding) {
            for (int code = 0; code < encoding->getSize(); ++code) {
                const char* name = encoding->nameOf(code);
                if (name) {
                    EXPECT_LE(strlen(name), 255u);
                }
            }
        }
        delete encoding;
    }
    delete[] exact;
}

// The order matters: SeedsAreSoundPrograms takes the first four as compact programs and the rest
// as Type 1, so a new compact seed must go before the Type 1 ones and its bound must grow.
std::vector<std::string> seeds() {
    std::string raw1 = std::string("\x00\x03\x41\x42\x43", 5);
    CompactProgram a;
    a.ownEncoding = std::string("\x80\x02\x41\x42\x01\x50\x01\x87", 8);
    a.ownCharset = std::string("\x00\x01\x87\x00\x22\x00\x23", 7);
    a.strings = {"One", "Two"};
    CompactProgram b;
    b.glyphCount = 20;
    b.ownCharset = std::string("\x01\x00\x22\x05\x01\x87\x0a", 7);
    b.ownEncoding = std::string("\x01\x02\x20\x04\xf0\x0a", 6);
    b.strings = {"Custom"};
    CompactProgram c;
    c.glyphCount = 30;
    c.ownCharset = std::string("\x02\x00\x22\x00\x1c", 5);
    c.ownEncoding = raw1;
    CompactProgram d;
    // With no bytes of its own, this program stores the predefined numbers 1 and 0 for encoding
    // and charset instead of offsets.
    d.encoding = 1;
    return {
        compactProgram(a),
        compactProgram(b),
        compactProgram(c),
        compactProgram(d),
        fontprograms::type1Program({"%!PS-AdobeFont-1.0: T\n", "/FontName /T def\n",
                                    "/Encoding 256 array\n", "dup 32 /space put\n",
                                    "dup 65 /A put\n", "readonly def\n"}),
        fontprograms::segmented("/Encoding StandardEncoding def\n"),
    };
}

// The damage tests accept a null encoding, so a seed that its reader cannot use would pass there
// unnoticed. Here it fails.
TEST(FontProgramMutationTest, SeedsAreSoundPrograms) {
    std::vector<std::string> all = seeds();
    for (size_t i = 0; i < all.size(); ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(all[i].data());
        bool compact = i < 4;
        Type1CFontFile asCompact(p, all[i].size());
        Type1FontFile asType1(p, all[i].size());
        // Both readers are built on every seed, but only the matching one is asked. The cast gives
        // the two branches their common type, FontFile.
        EXPECT_NE((compact ? static_cast<FontFile&>(asCompact) : asType1).builtInEncoding(false),
                  nullptr)
            << "seed " << i;
    }
}

TEST(FontProgramMutationTest, DamagedProgramsAreReadSafely) {
    Random random;
    int programs = 0;
    for (const std::string& seed : seeds()) {
        // The cuts run from the empty string up to and including the whole seed.
        for (size_t cut = 0; cut <= seed.size(); ++cut, ++programs)
            runBothReaders(seed.substr(0, cut));
        for (int i = 0; i < 800; ++i, ++programs)
            runBothReaders(mutate(seed, random));
    }
    // Six seeds with 800 mutations each already make 4800 programs, so this fails if a loop or the
    // seed list shrinks much.
    EXPECT_GT(programs, 4000);
}

TEST(FontProgramMutationTest, RandomBytes) {
    Random random;
    for (int i = 0; i < 500; ++i) {
        // Lengths run from 0 to 299, so the empty program can occur here too.
        std::string junk(random.below(300), '\0');
        for (char& c : junk)
            c = static_cast<char>(random.below(256));
        runBothReaders(junk);
    }
}

} // namespace
