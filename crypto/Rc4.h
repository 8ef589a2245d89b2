// The RC4 stream cipher, used by encrypted documents of the older security
// revisions with keys of 5 to 16 bytes (here up to 256). Encryption and
// decryption are the same operation: the key stream is XORed into the data.
#pragma once

#include <cstddef>
#include <cstdint>

class Rc4 {
public:
    Rc4(const uint8_t* key, size_t keyLength);
    // XORs the next length bytes of the key stream into data.
    void apply(uint8_t* data, size_t length);
    // One byte through the cipher.
    uint8_t applyByte(uint8_t byte);

private:
    uint8_t state[256];
    uint8_t i;
    uint8_t j;
};
