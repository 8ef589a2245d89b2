// The MD5 message digest (RFC 1321), which the standard security handler of
// encrypted documents uses to derive its keys. Data is fed in pieces of any
// size; finish() pads the message, gives the 16-byte digest and leaves the
// object ready for a new message.
#pragma once

#include "crypto/BlockBuffer.h"

#include <cstddef>
#include <cstdint>

class Md5 {
public:
    static constexpr int digestSize = 16;

    Md5() { reset(); }
    void reset();
    void update(const uint8_t* data, size_t length);
    void finish(uint8_t digest[digestSize]);

    // The digest of one message in one call.
    static void digest(const uint8_t* data, size_t length, uint8_t out[digestSize]);

private:
    void processBlock(const uint8_t block[64]);

    uint32_t state[4];
    BlockBuffer<64> buffer;
};
