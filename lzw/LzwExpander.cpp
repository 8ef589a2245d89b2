#include "lzw/LzwExpander.h"

using namespace zformat;

namespace {
const int tableSize = 1 << largestBits;
const int stackSize = 65536 + 1;
} // namespace

LzwExpander::Header LzwExpander::readHeader(ByteSource& in, int* maxbits, bool* blockMode) {
    if (in.getByte() != magic1 || in.getByte() != magic2)
        return Header::NotCompressed;
    int flags = in.getByte();
    *blockMode = (flags & blockModeMask) != 0;
    *maxbits = flags & bitsMask;
    return *maxbits > largestBits ? Header::TooManyBits : Header::Ok;
}

LzwExpander::LzwExpander(int maxbits, bool blockMode)
    : maxbits(maxbits), blockMode(blockMode), maxmaxcode(1 << maxbits), prefixes(tableSize, 0),
      lastBytes(tableSize, 0), stack(stackSize), width(initialBits),
      largestCode((1 << initialBits) - 1), nextFreeCode(blockMode ? clearCode + 1 : clearCode),
      clearPending(false), chunk(), bitPos(0), usableBits(0) {
    for (int code = 0; code < 256; code++)
        lastBytes[code] = static_cast<uint8_t>(code);
}

// Codes come in chunks of up to width bytes, one group of eight codes of the
// writer. At a width change and after a CLEAR the writer sent its group out
// whole, so the reader drops the rest of its chunk and starts a new one. The
// last whole code of a chunk ends width - 1 bits before its end; a tail too
// short for a whole code, as in a truncated file, ends the data.
int LzwExpander::readCode(ByteSource& in) {
    if (clearPending || bitPos >= usableBits || nextFreeCode > largestCode) {
        if (nextFreeCode > largestCode) {
            width++;
            largestCode = largestCodeFor(width, maxbits);
        }
        if (clearPending) {
            width = initialBits;
            largestCode = (1 << initialBits) - 1;
            clearPending = false;
        }
        int got = static_cast<int>(in.take(chunk, static_cast<size_t>(width)));
        bitPos = 0;
        usableBits = got * 8 - (width - 1);
        if (usableBits <= 0)
            return -1;
    }
    const uint8_t* p = chunk + (bitPos >> 3);
    uint32_t bits = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    int code = static_cast<int>((bits >> (bitPos & 7)) & ((1u << width) - 1));
    bitPos += width;
    return code;
}

// Each code after the first stands for the string of the code before it plus
// the first byte of its own string; a code not yet in the table can only be
// the one about to be made (the string before, plus its own first byte).
// Strings are unwound from their last byte, so the stack fills downwards and
// is written out forwards in one piece.
zformat::Result LzwExpander::expand(ByteSource& in, ByteSink& out) {
    int code = readCode(in);
    if (code < 0)
        return out.flush() ? Result::Ok : Result::WriteError;
    if (code >= 256)
        return Result::CorruptInput;
    int oldCode = code;
    uint8_t lastByte = static_cast<uint8_t>(code);
    out.put(lastByte);
    uint8_t* stackEnd = stack.data() + stack.size();
    while ((code = readCode(in)) >= 0) {
        if (blockMode && code == clearCode) {
            clearPending = true;
            nextFreeCode = clearCode;
            if ((code = readCode(in)) < 0)
                break;
        }
        int inCode = code;
        uint8_t* sp = stackEnd;
        if (code >= nextFreeCode) {
            *--sp = lastByte;
            code = oldCode;
        }
        while (code > 255) {
            if (sp == stack.data())
                return Result::CorruptInput;
            *--sp = lastBytes[code];
            code = prefixes[code];
        }
        if (sp == stack.data())
            return Result::CorruptInput;
        lastByte = static_cast<uint8_t>(code);
        *--sp = lastByte;
        out.write(sp, static_cast<size_t>(stackEnd - sp));
        if (nextFreeCode < maxmaxcode) {
            prefixes[nextFreeCode] = static_cast<uint16_t>(oldCode);
            lastBytes[nextFreeCode] = lastByte;
            nextFreeCode++;
        }
        oldCode = inCode;
        if (out.hasFailed())
            return Result::WriteError;
    }
    return out.flush() ? Result::Ok : Result::WriteError;
}
