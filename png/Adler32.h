// The Adler-32 checksum that ends a zlib stream: two sums modulo 65521, the
// first of the bytes plus one, the second of the first's running values,
// packed as second * 65536 + first. An Adler32 object runs over any number
// of pieces; value() may be asked at any time.
#pragma once

#include <cstddef>
#include <cstdint>

class Adler32 {
public:
    Adler32() : low(1), high(0) {}

    void update(const uint8_t* data, size_t length);
    uint32_t value() const { return (high << 16) | low; }

    static uint32_t of(const uint8_t* data, size_t length);

private:
    uint32_t low;
    uint32_t high;
};
