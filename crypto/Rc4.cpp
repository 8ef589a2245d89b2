/*
 * Shuffles a 256-entry permutation by the key, then keeps permuting it with each byte processed.
 * Position carries over between calls, so each message needs a fresh object.
 */
#include "crypto/Rc4.h"

Rc4::Rc4(const uint8_t* key, size_t keyLength) : i(0), j(0) {
    for (int k = 0; k < 256; ++k)
        state[k] = static_cast<uint8_t>(k);
    // Returning here avoids a remainder by zero below.
    if (keyLength == 0)
        return;
    uint8_t mix = 0;
    for (int k = 0; k < 256; ++k) {
        // Short keys repeat; the cast wraps the sum to a valid index.
        mix = static_cast<uint8_t>(mix + state[k] + key[k % keyLength]);
        uint8_t t = state[k];
        state[k] = state[mix];
        state[mix] = t;
    }
}

uint8_t Rc4::applyByte(uint8_t byte) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + state[i]);
    uint8_t t = state[i];
    state[i] = state[j];
    state[j] = t;
    return byte ^ state[static_cast<uint8_t>(state[i] + state[j])];
}

void Rc4::apply(uint8_t* data, size_t length) {
    for (size_t k = 0; k < length; ++k)
        data[k] = applyByte(data[k]);
}
