// The SHA-512 message digest and its truncated variant SHA-384 (FIPS
// 180-4), which the hash of the newest security revision of encrypted
// documents switches between. Data is fed in pieces of any size; finish()
// gives the digest (64 or 48 bytes) and leaves the object ready for a new
// message of the same variant.
#pragma once

#include "crypto/BlockBuffer.h"

#include <cstddef>
#include <cstdint>

class Sha512 {
public:
    static constexpr int maxDigestSize = 64;

    // digestBits 384 or 512.
    explicit Sha512(int digestBits = 512);
    void reset();
    void update(const uint8_t* data, size_t length);
    // Writes digestSize() bytes.
    void finish(uint8_t* digest);
    int digestSize() const { return truncated ? 48 : 64; }

    static void digest(int digestBits, const uint8_t* data, size_t length, uint8_t* out);

private:
    void processBlock(const uint8_t block[128]);

    bool truncated;
    uint64_t state[8];
    BlockBuffer<128> buffer;
};
