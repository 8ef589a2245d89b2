// The CRC-32 of PNG chunks (and of zip and gzip): the reflected polynomial
// 0xEDB88320, register preset to all ones and complemented at the end. A
// Crc32 object runs over any number of pieces; value() is the checksum of
// everything given so far and may be asked at any time.
#pragma once

#include <cstddef>
#include <cstdint>

class Crc32 {
public:
    Crc32() : crc(0xffffffffu) {}

    void update(const uint8_t* data, size_t length);
    uint32_t value() const { return crc ^ 0xffffffffu; }

    static uint32_t of(const uint8_t* data, size_t length);

private:
    uint32_t crc;
};
