#include "png/Crc32.h"

namespace {

// One table entry per value of the low byte of the register: the register
// after eight shifts of that byte through the polynomial.
struct CrcTable {
    uint32_t entry[256];
    CrcTable() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entry[n] = c;
        }
    }
};

const CrcTable& crcTable() {
    static const CrcTable table;
    return table;
}

} // namespace

void Crc32::update(const uint8_t* data, size_t length) {
    const uint32_t* entry = crcTable().entry;
    uint32_t c = crc;
    for (size_t i = 0; i < length; ++i)
        c = entry[(c ^ data[i]) & 0xff] ^ (c >> 8);
    crc = c;
}

uint32_t Crc32::of(const uint8_t* data, size_t length) {
    Crc32 crc;
    crc.update(data, length);
    return crc.value();
}
