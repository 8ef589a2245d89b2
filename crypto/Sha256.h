// The SHA-256 message digest (FIPS 180-4). The key derivation of the two
// newest security revisions of encrypted documents hashes with it. Data is
// fed in pieces of any size; finish() gives the 32-byte digest and leaves
// the object ready for a new message.
#pragma once

#include "crypto/BlockBuffer.h"

#include <cstddef>
#include <cstdint>

class Sha256 {
public:
    static constexpr int digestSize = 32;

    Sha256() { reset(); }
    void reset();
    void update(const uint8_t* data, size_t length);
    void finish(uint8_t digest[digestSize]);

    static void digest(const uint8_t* data, size_t length, uint8_t out[digestSize]);

private:
    void processBlock(const uint8_t block[64]);

    uint32_t state[8];
    BlockBuffer<64> buffer;
};
