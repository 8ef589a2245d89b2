/*
 * Turns a byte stream into a SHA-512 or SHA-384 digest by folding 128-byte blocks into eight
 * 64-bit state words. Input passes through the block buffer, which calls processBlock for each
 * full block, so the state lags behind the input until finish pads the rest. The padding takes the
 * same path through update, and finish then writes out the state words and resets.
 */
#include "crypto/Sha512.h"

#include <cstring>

namespace {

const uint64_t roundConstants[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

const uint64_t initial512[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                                0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                                0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};
// The two variants run the same rounds and differ only in these starting words and in how many
// state words finish writes.
const uint64_t initial384[8] = {0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL,
                                0x152fecd8f70e5939ULL, 0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL,
                                0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL};

// n must stay between 1 and 63, since a shift by 64 is undefined.
uint64_t rotr(uint64_t x, int n) {
    return (x >> n) | (x << (64 - n));
}

} // namespace

// Any value but 384 selects SHA-512. The flag must be set before reset, which picks the starting
// words by it.
Sha512::Sha512(int digestBits) : truncated(digestBits == 384) {
    reset();
}

void Sha512::reset() {
    memcpy(state, truncated ? initial384 : initial512, sizeof state);
    buffer.reset();
}

void Sha512::processBlock(const uint8_t block[128]) {
    uint64_t w[80];
    // Words are read big-endian whatever the machine's byte order.
    for (int i = 0; i < 16; ++i) {
        uint64_t word = 0;
        for (int j = 0; j < 8; ++j)
            word = (word << 8) | block[8 * i + j];
        w[i] = word;
    }
    // Each later word mixes four earlier ones: w[16] comes from w[0], w[1], w[9] and w[14]. Sums
    // wrap modulo 2^64, as the algorithm requires.
    for (int i = 16; i < 80; ++i) {
        uint64_t s0 = rotr(w[i - 15], 1) ^ rotr(w[i - 15], 8) ^ (w[i - 15] >> 7);
        uint64_t s1 = rotr(w[i - 2], 19) ^ rotr(w[i - 2], 61) ^ (w[i - 2] >> 6);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint64_t v[8];
    memcpy(v, state, sizeof v);
    for (int i = 0; i < 80; ++i) {
        uint64_t s1 = rotr(v[4], 14) ^ rotr(v[4], 18) ^ rotr(v[4], 41);
        uint64_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        uint64_t t1 = v[7] + s1 + choice + roundConstants[i] + w[i];
        uint64_t s0 = rotr(v[0], 28) ^ rotr(v[0], 34) ^ rotr(v[0], 39);
        uint64_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        // Everything that needs the old values is computed before this shift. Afterwards v[4]
        // holds the old v[3], to which t1 is added; the old v[7] drops out, being already part of
        // t1. The ranges overlap, hence memmove.
        memmove(v + 1, v, 7 * sizeof v[0]);
        v[4] += t1;
        v[0] = t1 + s0 + majority;
    }
    // Adding to the previous state, not replacing it, chains the blocks together.
    for (int i = 0; i < 8; ++i)
        state[i] += v[i];
}

void Sha512::update(const uint8_t* data, size_t length) {
    buffer.feed(data, length, [this](const uint8_t* block) { processBlock(block); });
}

// A 1 bit, zeros to 112 bytes modulo 128, the length in bits as a
// big-endian 128-bit number (whose upper half is zero here).
void Sha512::finish(uint8_t* digest) {
    // Taken before the padding is fed, because update counts those bytes too.
    uint64_t bits = buffer.messageLength() * 8;
    uint8_t pad[128] = {0x80};
    // The length lies between 1 and 128, so pad always suffices: 3 pending bytes take 109, while
    // 112 pending take 128 and spill into another block.
    update(pad, buffer.padLength(16));
    uint8_t lengthBytes[16] = {0};
    for (int i = 0; i < 8; ++i)
        lengthBytes[8 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    // This completes the last block, so the state is final from here on.
    update(lengthBytes, 16);
    // SHA-384 writes six words and leaves out the last two.
    int words = digestSize() / 8;
    for (int i = 0; i < words; ++i)
        for (int j = 0; j < 8; ++j)
            digest[8 * i + j] = static_cast<uint8_t>(state[i] >> (56 - 8 * j));
    reset();
}

void Sha512::digest(int digestBits, const uint8_t* data, size_t length, uint8_t* out) {
    Sha512 sha(digestBits);
    sha.update(data, length);
    sha.finish(out);
}
