// Constants of the .Z format shared by the compressor, the expander and the
// program. A .Z file is a three-byte header (two magic bytes, then maxbits
// in the low five bits and block mode in the top bit) followed by LZW codes
// packed least significant bit first, 9 bits wide at first and at most 16.
#pragma once

#include <cstdint>

namespace zformat {

const uint8_t magic1 = 0x1F;
const uint8_t magic2 = 0x9D;
const int bitsMask = 0x1F;
const int blockModeMask = 0x80;

const int initialBits = 9;
const int largestBits = 16;
const int clearCode = 256;

// What an engine run ended with; the caller turns it into a message.
enum class Result { Ok, WriteError, CorruptInput };

// Largest value a code of this width can hold, for the width growth test:
// at maxbits it becomes 2^maxbits, one past the last code ever assigned.
inline int largestCodeFor(int width, int maxbits) {
    return width == maxbits ? 1 << maxbits : (1 << width) - 1;
}

} // namespace zformat
