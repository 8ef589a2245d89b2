#include "png/Adler32.h"

namespace {
constexpr uint32_t modulus = 65521;
// The most bytes after which the second sum still fits 32 bits without a
// reduction: 255 n (n + 1) / 2 + (n + 1) (modulus - 1) < 2^32.
constexpr size_t bytesBetweenReductions = 5552;
} // namespace

void Adler32::update(const uint8_t* data, size_t length) {
    while (length > 0) {
        size_t piece = length < bytesBetweenReductions ? length : bytesBetweenReductions;
        length -= piece;
        for (size_t i = 0; i < piece; ++i) {
            low += data[i];
            high += low;
        }
        data += piece;
        low %= modulus;
        high %= modulus;
    }
}

uint32_t Adler32::of(const uint8_t* data, size_t length) {
    Adler32 sum;
    sum.update(data, length);
    return sum.value();
}
