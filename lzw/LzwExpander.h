// Expands one .Z code stream. An expander is made for one input and used
// once, so its tables hold only strings of that input. Input is hostile:
// every code indexes tables of 65536 entries, and a string longer than the
// stack, which only a looping or overlong prefix chain produces, ends the
// run as corrupt input instead of overrunning anything. The caller owns the
// source and the sink, reads the header first (readHeader) and reports the
// result.
#pragma once

#include <cstdint>
#include <vector>

#include "lzw/ByteSink.h"
#include "lzw/ByteSource.h"
#include "lzw/ZFormat.h"

class LzwExpander {
public:
    // Truncated: the file ends inside the three header bytes.
    enum class Header { Ok, NotCompressed, TooManyBits, Truncated };

    // Checks the magic bytes and takes maxbits and block mode from the third
    // byte (a missing third byte reads as all bits set).
    static Header readHeader(ByteSource& in, int* maxbits, bool* blockMode);

    LzwExpander(int maxbits, bool blockMode);

    zformat::Result expand(ByteSource& in, ByteSink& out);

private:
    int readCode(ByteSource& in) {
        if (bitPos >= usableBits && !readChunk(in))
            return -1;
        const uint8_t* p = chunk + (bitPos >> 3);
        uint32_t bits = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
        int code = static_cast<int>((bits >> (bitPos & 7)) & ((1u << width) - 1));
        bitPos += width;
        return code;
    }
    bool readChunk(ByteSource& in);
    bool unwindThroughStack(int code, int extraByte, ByteSink& out);
    void addEntry(int oldCode);

    int maxbits;
    bool blockMode;
    int maxmaxcode;

    std::vector<uint16_t> prefixes;
    std::vector<uint8_t> lastBytes;
    std::vector<uint16_t> lengths;
    std::vector<uint8_t> stack;

    int width;
    int largestCode;
    int nextFreeCode;
    bool clearPending;
    uint8_t chunk[20];
    int bitPos;
    int usableBits;
    uint8_t lastByte;
};
