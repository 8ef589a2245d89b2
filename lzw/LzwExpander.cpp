#include "lzw/LzwExpander.h"

using namespace zformat;

namespace {
const int tableSize = 1 << largestBits;
const int stackSize = 65536 + 1;
} // namespace

LzwExpander::Header LzwExpander::readHeader(ByteSource& in, int* maxbits, bool* blockMode) {
    int first = in.getByte();
    int second = first == magic1 ? in.getByte() : -2;
    if (first < 0 || second == -1)
        return Header::Truncated;
    if (first != magic1 || second != magic2)
        return Header::NotCompressed;
    int flags = in.getByte();
    if (flags < 0)
        return Header::Truncated;
    *blockMode = (flags & blockModeMask) != 0;
    *maxbits = flags & bitsMask;
    return *maxbits > largestBits ? Header::TooManyBits : Header::Ok;
}

LzwExpander::LzwExpander(int maxbits, bool blockMode)
    : maxbits(maxbits), blockMode(blockMode), maxmaxcode(1 << maxbits), prefixes(tableSize, 0),
      lastBytes(tableSize, 0), lengths(tableSize, 0), stack(stackSize), width(initialBits),
      largestCode((1 << initialBits) - 1), nextFreeCode(blockMode ? clearCode + 1 : clearCode),
      clearPending(false), chunk(), bitPos(0), usableBits(0), lastByte(0) {
    for (int code = 0; code < 256; code++) {
        lastBytes[code] = static_cast<uint8_t>(code);
        lengths[code] = 1;
    }
}

// Codes come in chunks of up to width bytes, one group of eight codes of the
// writer. At a width change and after a CLEAR the writer sent its group out
// whole, so the reader drops the rest of its chunk and starts a new one (the
// events that call for that empty the chunk). The last whole code of a chunk
// ends width - 1 bits before its end; a tail too short for a whole code, as
// in a truncated file, ends the data.
bool LzwExpander::readChunk(ByteSource& in) {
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
    return usableBits > 0;
}

// The general way to a string: unwind its prefix chain onto the stack, last
// byte first. Only strings that corrupt data makes come this way; a chain
// that loops or runs longer than any real string fills the stack and fails.
bool LzwExpander::unwindThroughStack(int code, int extraByte, ByteSink& out) {
    uint8_t* stackEnd = stack.data() + stack.size();
    uint8_t* sp = stackEnd;
    if (extraByte >= 0)
        *--sp = static_cast<uint8_t>(extraByte);
    while (code > 255) {
        if (sp == stack.data())
            return false;
        *--sp = lastBytes[code];
        code = prefixes[code];
    }
    if (sp == stack.data())
        return false;
    lastByte = static_cast<uint8_t>(code);
    *--sp = lastByte;
    out.write(sp, static_cast<size_t>(stackEnd - sp));
    return true;
}

// An entry of the current table whose prefix was made before it has a known
// length; one that points elsewhere gets none and is always unwound.
void LzwExpander::addEntry(int oldCode) {
    if (nextFreeCode >= maxmaxcode)
        return;
    prefixes[nextFreeCode] = static_cast<uint16_t>(oldCode);
    lastBytes[nextFreeCode] = lastByte;
    bool known = oldCode < nextFreeCode && lengths[oldCode] > 0;
    lengths[nextFreeCode] = known ? static_cast<uint16_t>(lengths[oldCode] + 1) : 0;
    if (++nextFreeCode > largestCode)
        usableBits = 0;
}

// Each code after the first stands for the string of the code before it plus
// the first byte of its own string; a code not yet in the table can only be
// the one about to be made (the string before, plus its own first byte).
// A string of known length goes straight into the output, filled from its
// last byte back along the prefix chain.
zformat::Result LzwExpander::expand(ByteSource& in, ByteSink& out) {
    int code = readCode(in);
    if (code < 0)
        return out.flush() ? Result::Ok : Result::WriteError;
    if (code >= 256)
        return Result::CorruptInput;
    int oldCode = code;
    lastByte = static_cast<uint8_t>(code);
    out.put(lastByte);
    while ((code = readCode(in)) >= 0) {
        if (blockMode && code == clearCode) {
            clearPending = true;
            nextFreeCode = clearCode;
            usableBits = 0;
            if ((code = readCode(in)) < 0)
                break;
        }
        int inCode = code;
        int extraByte = -1;
        // Only the code about to be made can be missing from the table; one
        // beyond it no writer can have sent.
        if (code > nextFreeCode)
            return Result::CorruptInput;
        if (code == nextFreeCode) {
            extraByte = lastByte;
            code = oldCode;
        }
        int length = code < nextFreeCode ? lengths[code] : 0;
        if (length > 0) {
            uint8_t* room = out.reserve(static_cast<size_t>(length + (extraByte >= 0)));
            if (extraByte >= 0)
                room[length] = static_cast<uint8_t>(extraByte);
            for (int k = length - 1; k > 0; k--) {
                room[k] = lastBytes[code];
                code = prefixes[code];
            }
            lastByte = static_cast<uint8_t>(code);
            room[0] = lastByte;
        } else if (!unwindThroughStack(code, extraByte, out)) {
            return Result::CorruptInput;
        }
        addEntry(oldCode);
        oldCode = inCode;
        if (out.hasFailed())
            return Result::WriteError;
    }
    return out.flush() ? Result::Ok : Result::WriteError;
}
