#include "crypto/Aes.h"

#include <cstring>

namespace {

uint8_t times2(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

uint8_t multiply(uint8_t x, uint8_t y) {
    uint8_t result = 0;
    while (y) {
        if (y & 1)
            result ^= x;
        x = times2(x);
        y >>= 1;
    }
    return result;
}

// The S-box and its inverse are computed once from the field arithmetic
// rather than typed in: multiplicative inverse in GF(2^8) followed by the
// affine map.
struct Tables {
    uint8_t sbox[256];
    uint8_t inverse[256];
    // product[m][x]: x times m for the factors of the column mixing (m
    // below 16), looked up rather than multiplied bit by bit in each round.
    uint8_t product[16][256];
    Tables() {
        uint8_t p = 1, q = 1;
        do {
            // p runs through the powers of 3, q through those of 3's inverse.
            p = static_cast<uint8_t>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1b : 0));
            q ^= static_cast<uint8_t>(q << 1);
            q ^= static_cast<uint8_t>(q << 2);
            q ^= static_cast<uint8_t>(q << 4);
            if (q & 0x80)
                q ^= 0x09;
            uint8_t x = static_cast<uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4));
            sbox[p] = static_cast<uint8_t>(x ^ 0x63);
        } while (p != 1);
        sbox[0] = 0x63;
        for (int i = 0; i < 256; ++i)
            inverse[sbox[i]] = static_cast<uint8_t>(i);
        for (int m = 0; m < 16; ++m)
            for (int x = 0; x < 256; ++x)
                product[m][x] = multiply(static_cast<uint8_t>(x), static_cast<uint8_t>(m));
    }
    static uint8_t rotl(uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

uint32_t subWord(uint32_t w) {
    const uint8_t* s = tables().sbox;
    return (static_cast<uint32_t>(s[w >> 24]) << 24) | (s[(w >> 16) & 0xff] << 16) |
           (s[(w >> 8) & 0xff] << 8) | s[w & 0xff];
}

// The state is kept as sixteen bytes in column order, as the standard
// lays out its input.
void addRoundKey(uint8_t st[16], const uint32_t* key) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            st[4 * c + r] ^= static_cast<uint8_t>(key[c] >> (24 - 8 * r));
}

void subBytes(uint8_t st[16], const uint8_t* box) {
    for (int i = 0; i < 16; ++i)
        st[i] = box[st[i]];
}

// Row r moves r places left (or right, for the inverse).
void shiftRows(uint8_t st[16], bool inverse) {
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
            t[4 * c + r] = st[4 * from + r];
        }
    memcpy(st, t, 16);
}

void mixColumns(uint8_t st[16], bool inverse) {
    static const uint8_t forward[4] = {2, 3, 1, 1};
    static const uint8_t backward[4] = {14, 11, 13, 9};
    const uint8_t* m = inverse ? backward : forward;
    const Tables& t = tables();
    for (int c = 0; c < 4; ++c) {
        uint8_t col[4];
        memcpy(col, st + 4 * c, 4);
        for (int r = 0; r < 4; ++r)
            st[4 * c + r] = static_cast<uint8_t>(
                t.product[m[(4 - r) % 4]][col[0]] ^ t.product[m[(5 - r) % 4]][col[1]] ^
                t.product[m[(6 - r) % 4]][col[2]] ^ t.product[m[(7 - r) % 4]][col[3]]);
    }
}

} // namespace

// Key expansion: Nk words of key, then each word the XOR of the one Nk back
// and the one before, transformed at every Nk-th word (and, for 256-bit
// keys, substituted halfway).
Aes::Aes(const uint8_t* key, size_t keyLength) {
    int nk = keyLength == 32 ? 8 : 4;
    rounds = nk + 6;
    uint8_t material[32] = {0};
    memcpy(material, key, keyLength < 32 ? keyLength : 32);
    if (nk == 4 && keyLength > 16)
        memset(material + 16, 0, 16);
    int words = 4 * (rounds + 1);
    for (int i = 0; i < nk; ++i)
        encryptKeys[i] = (static_cast<uint32_t>(material[4 * i]) << 24) | (material[4 * i + 1] << 16) |
                         (material[4 * i + 2] << 8) | material[4 * i + 3];
    uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        uint32_t t = encryptKeys[i - 1];
        if (i % nk == 0) {
            t = subWord((t << 8) | (t >> 24)) ^ (static_cast<uint32_t>(rcon) << 24);
            rcon = times2(rcon);
        } else if (nk == 8 && i % nk == 4) {
            t = subWord(t);
        }
        encryptKeys[i] = encryptKeys[i - nk] ^ t;
    }
    // The straightforward inverse cipher runs the round keys backwards.
    for (int round = 0; round <= rounds; ++round)
        for (int c = 0; c < 4; ++c)
            decryptKeys[4 * round + c] = encryptKeys[4 * (rounds - round) + c];
}

void Aes::encryptBlock(const uint8_t in[blockSize], uint8_t out[blockSize]) const {
    uint8_t st[16];
    memcpy(st, in, 16);
    addRoundKey(st, encryptKeys);
    for (int round = 1; round <= rounds; ++round) {
        subBytes(st, tables().sbox);
        shiftRows(st, false);
        if (round != rounds)
            mixColumns(st, false);
        addRoundKey(st, encryptKeys + 4 * round);
    }
    memcpy(out, st, 16);
}

void Aes::decryptBlock(const uint8_t in[blockSize], uint8_t out[blockSize]) const {
    uint8_t st[16];
    memcpy(st, in, 16);
    addRoundKey(st, decryptKeys);
    for (int round = 1; round <= rounds; ++round) {
        shiftRows(st, true);
        subBytes(st, tables().inverse);
        addRoundKey(st, decryptKeys + 4 * round);
        if (round != rounds)
            mixColumns(st, true);
    }
    memcpy(out, st, 16);
}

void Aes::encryptCbc(uint8_t* data, size_t length, uint8_t iv[blockSize]) const {
    for (size_t at = 0; at + blockSize <= length; at += blockSize) {
        for (int i = 0; i < blockSize; ++i)
            data[at + i] ^= iv[i];
        encryptBlock(data + at, data + at);
        memcpy(iv, data + at, blockSize);
    }
}

void Aes::decryptCbc(uint8_t* data, size_t length, uint8_t iv[blockSize]) const {
    uint8_t cipher[blockSize];
    for (size_t at = 0; at + blockSize <= length; at += blockSize) {
        memcpy(cipher, data + at, blockSize);
        decryptBlock(data + at, data + at);
        for (int i = 0; i < blockSize; ++i)
            data[at + i] ^= iv[i];
        memcpy(iv, cipher, blockSize);
    }
}
