// The ciphers against published vectors: FIPS 197's examples for the AES
// block cipher, the CBC examples of NIST SP 800-38A for the chaining, and
// RC4 key streams (RFC 6229's 40- and 128-bit keys and the well-known short
// text examples).
#include "support/HexText.h"
#include "crypto/Aes.h"
#include "crypto/Rc4.h"

#include <gtest/gtest.h>

namespace {

// All values are hex text. The key's length selects the cipher variant: 32 digits are 16 bytes for
// AES-128, 64 digits are 32 bytes for AES-256.
struct BlockCase {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

const BlockCase blockCases[] = {
    {"fips 197 appendix b", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"fips 197 aes-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"fips 197 aes-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(Aes, BlockVectorsBothWays) {
    for (const BlockCase& c : blockCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> key = fromHex(c.key), plain = fromHex(c.plain);
        Aes aes(key.data(), key.size());
        uint8_t out[16], back[16];
        aes.encryptBlock(plain.data(), out);
        EXPECT_EQ(toHex(out, 16), c.cipher);
        // Decrypts the block just produced, so a failed encryption makes this comparison fail too.
        aes.decryptBlock(out, back);
        EXPECT_EQ(toHex(back, 16), c.plain);
    }
}

struct CbcCase {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// Shared by both CBC cases; only the key and the expected cipher text differ.
const char* const sp800Iv = "000102030405060708090a0b0c0d0e0f";
// The two literals join into 128 digits, which is 64 bytes or four blocks, enough for the chaining
// to pass through several blocks.
const char* const sp800Plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                               "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

const CbcCase cbcCases[] = {
    {"sp 800-38a cbc-aes128", "2b7e151628aed2a6abf7158809cf4f3c", sp800Plain,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"sp 800-38a cbc-aes256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     sp800Plain,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

TEST(Aes, CbcVectorsBothWaysAndTheChainingValue) {
    for (const CbcCase& c : cbcCases) {
        SCOPED_TRACE(c.name);
        // iv is a fresh copy per case because the CBC calls write to it.
        std::vector<uint8_t> key = fromHex(c.key), data = fromHex(c.plain), iv = fromHex(sp800Iv);
        Aes aes(key.data(), key.size());
        // Works in place: data turns into cipher text, and iv is left holding the last cipher
        // block, ready for a following call.
        aes.encryptCbc(data.data(), data.size(), iv.data());
        EXPECT_EQ(toHex(data.data(), data.size()), c.cipher);
        // The cipher text has 128 digits, so the 32 from position 96 on are its last block.
        EXPECT_EQ(toHex(iv.data(), 16), std::string(c.cipher).substr(96));
        // Decrypting in two calls chains through iv as one call does.
        iv = fromHex(sp800Iv);
        // The first call must leave cipher block 0 in iv, although decrypting in place has
        // overwritten that block in data. The second call needs it to recover block 1.
        aes.decryptCbc(data.data(), 16, iv.data());
        aes.decryptCbc(data.data() + 16, data.size() - 16, iv.data());
        EXPECT_EQ(toHex(data.data(), data.size()), c.plain);
    }
}

// 20 bytes are one whole block and 4 left over. Only the 4 trailing bytes are checked; they must
// keep their value 7, as CBC can work on whole blocks only.
TEST(Aes, PartialBlockIsLeftAlone) {
    std::vector<uint8_t> key(16, 1), data(20, 7), iv(16, 0);
    Aes(key.data(), key.size()).decryptCbc(data.data(), data.size(), iv.data());
    for (int i = 16; i < 20; ++i)
        EXPECT_EQ(data[i], 7);
}

struct Rc4Case {
    const char* name;
    std::vector<uint8_t> key;
    size_t offset; // of the key stream bytes shown
    const char* stream;
};

// The first two rows share a key: the second continues the stream where the first one's 16 bytes
// end.
const Rc4Case rc4Cases[] = {
    {"rfc 6229 40-bit at 0", fromHex("0102030405"), 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"rfc 6229 40-bit at 16", fromHex("0102030405"), 16, "6982944f18fc82d589c403a47a0d0919"},
    {"rfc 6229 128-bit at 0", fromHex("0102030405060708090a0b0c0d0e0f10"), 0,
     "9ac7cc9a609d1ef7b2932899cde41b97"},
};

// RC4 XORs its key stream onto the data, so applying it to zeros lays the key stream itself bare.
TEST(Rc4, KeyStreams) {
    for (const Rc4Case& c : rc4Cases) {
        SCOPED_TRACE(c.name);
        Rc4 rc4(c.key.data(), c.key.size());
        // The stream cannot be entered in the middle, so the bytes ahead of the offset are
        // produced too. Offset 16 takes 32 bytes, of which the last 16 are compared.
        std::vector<uint8_t> zeros(c.offset + 16, 0);
        rc4.apply(zeros.data(), zeros.size());
        EXPECT_EQ(toHex(zeros.data() + c.offset, 16), c.stream);
    }
}

TEST(Rc4, TextExamplesAndSymmetry) {
    struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } texts[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                 {"Wiki", "pedia", "1021bf0420"},
                 {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.key);
        std::vector<uint8_t> key = bytesOf(t.key), data = bytesOf(t.plain);
        // A new Rc4 for each pass, because apply() moves the key stream on. Starting over from the
        // same key gives the same stream, and the second XOR cancels the first.
        Rc4(key.data(), key.size()).apply(data.data(), data.size());
        EXPECT_EQ(toHex(data.data(), data.size()), t.cipher);
        Rc4(key.data(), key.size()).apply(data.data(), data.size());
        // Built from the iterators, so the length is compared as well as the text.
        EXPECT_EQ(std::string(data.begin(), data.end()), t.plain);
    }
}

} // namespace
