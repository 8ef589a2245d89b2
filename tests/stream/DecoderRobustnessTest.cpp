// Hostile data for the small decoders: random bytes, random sequences of the
// pieces their format is made of, and valid data cut short or with bits
// flipped. Every run must end (no hang, a bounded output), give the same
// bytes after a restart and through peeks and block reads, and stay within
// its buffers (the sanitizer build checks that).
#include "stream/ASCII85Stream.h"
#include "stream/ASCIIHexStream.h"
#include "stream/CCITTFaxStream.h"
#include "stream/RunLengthStream.h"
#include "support/FilterRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small deterministic generator, so that a failing case can be rerun.
struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

const size_t outputLimit = 1 << 24;

// Reads the stream three ways after as many restarts: byte by byte, with a
// peek before every byte, and in blocks of odd sizes; all must agree.
void checkRun(const std::string& input, const MakeFilter& make, const std::string& name) {
    FILE* f = fileWithBytes(input);
    testing::internal::CaptureStderr();
    Stream* s = make(fileRegion(f, 0, -1));
    std::string plain, peeked, blocks;
    s->restart();
    for (int c; plain.size() < outputLimit && (c = s->getNextChar()) != -1;)
        plain += static_cast<char>(c);
    bool ended = plain.size() < outputLimit;
    bool stays = s->getNextChar() == -1 && s->peekChar() == -1;
    s->restart();
    for (int c; peeked.size() < outputLimit && (c = s->peekChar()) != -1;) {
        peeked += static_cast<char>(c);
        s->getNextChar();
    }
    s->restart();
    uint8_t buffer[300];
    for (int size = 1, got; blocks.size() < outputLimit; size = size % 283 + 13) {
        got = s->read(buffer, size);
        blocks.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
        if (got < size)
            break;
    }
    testing::internal::GetCapturedStderr();
    delete s;
    fclose(f);
    ASSERT_TRUE(ended) << name << ": no end";
    ASSERT_TRUE(stays) << name << ": data after the end";
    ASSERT_EQ(peeked, plain) << name;
    ASSERT_EQ(blocks, plain) << name;
}

std::string randomBytes(Random& random, int length) {
    std::string out;
    for (int i = 0; i < length; ++i)
        out += static_cast<char>(random.below(256));
    return out;
}

std::string randomPieces(Random& random, const std::vector<std::string>& pieces, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += pieces[static_cast<size_t>(random.below(static_cast<int>(pieces.size())))];
    return out;
}

// Cuts at every length and flips one bit at a time in the first bytes.
void checkDamaged(const std::string& valid, const MakeFilter& make, const std::string& name) {
    for (size_t cut = 0; cut <= valid.size(); ++cut)
        checkRun(valid.substr(0, cut), make, name + " cut at " + std::to_string(cut));
    for (size_t bit = 0; bit < 8 * valid.size() && bit < 800; ++bit) {
        std::string flipped = valid;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (0x80 >> (bit % 8)));
        checkRun(flipped, make, name + " bit " + std::to_string(bit) + " flipped");
    }
}

Stream* hex(Stream* s) {
    return new ASCIIHexStream(s);
}
Stream* base85(Stream* s) {
    return new ASCII85Stream(s);
}
Stream* runLength(Stream* s) {
    return new RunLengthStream(s);
}

} // namespace

TEST(DecoderRobustness, ASCIIHex) {
    Random random{1};
    std::vector<std::string> pieces = {"0", "7", "a", "F", " ", "\n", ">", "g", "~", "\0"};
    pieces.back() = std::string(1, '\0');
    for (int i = 0; i < 2000; ++i) {
        checkRun(randomBytes(random, random.below(300)), hex, "random " + std::to_string(i));
        checkRun(randomPieces(random, pieces, random.below(300)), hex,
                 "pieces " + std::to_string(i));
    }
    checkDamaged("48 65 6c 6C 6f\n2c 20 77 6f 72 6c 64 21 0>", hex, "hex");
}

TEST(DecoderRobustness, ASCII85) {
    Random random{2};
    std::vector<std::string> pieces = {"!", "u", "9jqo^", "z", " ", "\r\n", "~", "~>", "v", "\x7f"};
    for (int i = 0; i < 2000; ++i) {
        checkRun(randomBytes(random, random.below(300)), base85, "random " + std::to_string(i));
        checkRun(randomPieces(random, pieces, random.below(200)), base85,
                 "pieces " + std::to_string(i));
    }
    checkDamaged("87cURD]i,\"Ebo80z!!*'!s8W-!\n@;]Tu~>", base85, "base 85");
}

TEST(DecoderRobustness, RunLength) {
    Random random{3};
    for (int i = 0; i < 4000; ++i)
        checkRun(randomBytes(random, random.below(400)), runLength, "random " + std::to_string(i));
    checkDamaged(std::string("\003abcd\373x\000y\201z\200", 12), runLength, "run length");
}

TEST(DecoderRobustness, CCITTFax) {
    Random random{4};
    const int columnChoices[] = {1, 2, 7, 8, 9, 31, 203, 1728, 2600};
    // Codes of every kind, and fill, so that random sequences reach deep
    // into the decoder: vertical, pass and horizontal modes, white and black
    // runs with make-up codes, end-of-line codes and zero bits.
    std::vector<std::string> pieces = {"1",           "011",          "010",          "000011",
                                       "000010",      "0000011",      "0000010",      "0001",
                                       "001",         "10011",        "0111",         "11",
                                       "00110101",    "0000110111",   "11011",        "0000001111",
                                       "00000001000", "000000011111", "000000000001", "0000",
                                       "00000000",    "0000001",      "0101",         "10"};
    for (int i = 0; i < 3000; ++i) {
        int k = random.below(4) - 1 + (random.below(4) == 0 ? 3 : 0);
        bool endOfLine = random.below(2), byteAlign = random.below(3) == 0;
        int columns = columnChoices[random.below(9)];
        int rows = random.below(3) == 0 ? random.below(6) : 0;
        bool endOfBlock = random.below(2), blackIs1 = random.below(2);
        MakeFilter make = [=](Stream* s) {
            return new CCITTFaxStream(s, k, endOfLine, byteAlign, columns, rows, endOfBlock,
                                      blackIs1);
        };
        std::string name = "case " + std::to_string(i);
        if (i % 2)
            checkRun(randomBytes(random, random.below(300)), make, name + " random");
        else
            checkRun(packBits(randomPieces(random, pieces, random.below(400))), make,
                     name + " pieces");
    }
    const std::string eol = "000000000001";
    std::string g3 = eol + "10011" + eol + "0111" + "011" + "0111" + eol + "00110101" + "000101";
    for (int i = 0; i < 6; ++i)
        g3 += eol;
    checkDamaged(
        packBits(g3),
        [](Stream* s) { return new CCITTFaxStream(s, 0, true, false, 8, 0, true, false); },
        "group 3");
    std::string g4 = "1 001 0111 10 1 0001 1 010 1 " + eol + eol;
    checkDamaged(
        packBits(g4),
        [](Stream* s) { return new CCITTFaxStream(s, -1, false, false, 8, 0, true, false); },
        "group 4");
}
