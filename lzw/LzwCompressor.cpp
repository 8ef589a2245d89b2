#include "lzw/LzwCompressor.h"

#include <cstdio>

using namespace zformat;

// The string table is an open-addressing hash of (prefix code, byte) keys.
// A key (c << maxbits) + ent starts at slot (c << hashShift) ^ ent and steps
// back by hashSize - slot, wrapping at hashSize. Two quirks of that walk shape
// the codes written and are kept exactly: a probe goes on only past keys
// above 0, so the one key that can be 0 (byte 0 after code 0) ends a walk and
// is overwritten by the string stored there; and a walk that visits every
// slot without finding room stores nothing, which costs compression but
// keeps the expander in step since both sides still count the code.
//
// With the smaller tables a first slot can lie at or above hashSize (it is
// always below 65536). Such keys live in an upper region of 65537 slots of
// their own, a prime count, so a probe with any step visits all of it; no
// key of the lower region ever lands there, and which strings the table
// holds does not depend on where they lie.

namespace {

const int largestHashSize = 69001;
const int upperRegionSize = 65537;
const int64_t checkpointGap = 50000;

struct HashSizeStep {
    int64_t below;
    int hashSize;
};

const HashSizeStep hashSizeSteps[] = {
    {1 << 12, 5003}, {1 << 13, 9001}, {1 << 14, 18013}, {1 << 15, 35023}, {47000, 50021},
};

int hashShiftFor(int hashSize) {
    int doublings = 0;
    for (int64_t size = hashSize; size < 65536; size *= 2)
        doublings++;
    return 8 - doublings;
}

} // namespace

int LzwCompressor::hashSizeFor(int64_t inputSize) {
    if (inputSize < 0)
        return largestHashSize;
    for (const HashSizeStep& step : hashSizeSteps)
        if (inputSize < step.below)
            return step.hashSize;
    return largestHashSize;
}

LzwCompressor::LzwCompressor(int maxbits, bool blockMode, int64_t inputSize)
    : maxbits(maxbits), blockMode(blockMode), hashSize(hashSizeFor(inputSize)),
      hashShift(hashShiftFor(hashSize)), maxmaxcode(1 << maxbits),
      keys(hashSize + (hashSize < 65536 ? upperRegionSize : 0)), codes(keys.size()),
      width(initialBits), largestCode((1 << initialBits) - 1),
      nextFreeCode(blockMode ? clearCode + 1 : clearCode), group(), groupBits(0), inputCount(1),
      outputCount(3), checkpoint(checkpointGap), ratio(0), clearPending(false), clearCount(0),
      sink(nullptr) {
    clearTable();
}

void LzwCompressor::clearTable() {
    for (int32_t& key : keys)
        key = -1;
}

// Looks the key up; on a miss *slot is where the string goes, or -1 when
// there is no room for it.
bool LzwCompressor::findString(int32_t key, int c, int ent, int* code, int* slot) {
    int i = (c << hashShift) ^ ent;
    if (i >= hashSize)
        return findInUpperRegion(key, i, code, slot);
    if (keys[i] == key) {
        *code = codes[i];
        return true;
    }
    if (keys[i] >= 0) {
        int step = i == 0 ? 1 : hashSize - i;
        int visited = 0;
        do {
            i -= step;
            if (i < 0)
                i += hashSize;
            if (keys[i] == key) {
                *code = codes[i];
                return true;
            }
            if (++visited >= hashSize) {
                *slot = -1;
                return false;
            }
        } while (keys[i] > 0);
    }
    *slot = i;
    return false;
}

bool LzwCompressor::findInUpperRegion(int32_t key, int slot, int* code, int* freeSlot) {
    int offset = slot - hashSize;
    int step = offset == 0 ? 1 : offset;
    for (;;) {
        int i = hashSize + offset;
        if (keys[i] == key) {
            *code = codes[i];
            return true;
        }
        if (keys[i] < 0) {
            *freeSlot = i;
            return false;
        }
        offset += step;
        if (offset >= upperRegionSize)
            offset -= upperRegionSize;
    }
}

void LzwCompressor::storeString(int slot, int32_t key) {
    if (slot >= 0) {
        keys[slot] = key;
        codes[slot] = static_cast<uint16_t>(nextFreeCode);
    }
    nextFreeCode++;
}

zformat::Result LzwCompressor::compress(ByteSource& in, ByteSink& out, bool writeHeader) {
    sink = &out;
    if (writeHeader) {
        out.put(magic1);
        out.put(magic2);
        out.put(static_cast<uint8_t>(maxbits | (blockMode ? blockModeMask : 0)));
    }
    int ent = in.getByte();
    if (ent >= 0) {
        const uint8_t* data;
        size_t n;
        while ((n = in.fetch(&data)) > 0) {
            for (size_t k = 0; k < n; k++) {
                int c = data[k];
                inputCount++;
                int32_t key = (static_cast<int32_t>(c) << maxbits) + ent;
                int code, slot;
                if (findString(key, c, ent, &code, &slot)) {
                    ent = code;
                    continue;
                }
                writeCode(ent);
                ent = c;
                if (nextFreeCode < maxmaxcode)
                    storeString(slot, key);
                else if (blockMode && inputCount >= checkpoint)
                    ratioTest();
            }
            if (out.hasFailed())
                return Result::WriteError;
        }
        writeCode(ent);
    }
    writeEnd();
    return out.flush() ? Result::Ok : Result::WriteError;
}

// Once the table is full, block mode watches the ratio of input to output
// every 50000 input bytes and starts a new table as soon as it stops rising.
void LzwCompressor::ratioTest() {
    checkpoint = inputCount + checkpointGap;
    int64_t rat;
    if (inputCount > 0x7FFFFF) {
        int64_t scaledOutput = outputCount >> 8;
        rat = scaledOutput == 0 ? 0x7FFFFFFF : inputCount / scaledOutput;
    } else {
        rat = (inputCount << 8) / outputCount;
    }
    if (rat > ratio) {
        ratio = rat;
        return;
    }
    ratio = 0;
    clearTable();
    nextFreeCode = clearCode + 1;
    clearPending = true;
    clearCount++;
    writeCode(clearCode);
}

// Codes are packed in groups of eight: a group of width w fills w bytes.
// The byte a code starts in keeps the bits below it; the bytes it covers
// are rewritten up to its last bit, with zeros above, so bytes behind the
// last code of a group still hold what the group before left there. At a
// width change and after a CLEAR the whole group goes out although it holds
// fewer than eight codes: the reader skips to the next group there.
void LzwCompressor::writeCode(int code) {
    uint8_t* bp = group + (groupBits >> 3);
    int shift = groupBits & 7;
    uint32_t bits = (bp[0] & ((1u << shift) - 1)) | (static_cast<uint32_t>(code) << shift);
    int touched = (shift + width + 7) >> 3;
    for (int k = 0; k < touched; k++)
        bp[k] = static_cast<uint8_t>(bits >> (8 * k));
    groupBits += width;
    if (groupBits == width << 3)
        writeGroupBytes(width);
    if (nextFreeCode > largestCode || clearPending) {
        if (groupBits > 0)
            writeGroupBytes(width);
        if (clearPending) {
            width = initialBits;
            largestCode = (1 << initialBits) - 1;
            clearPending = false;
        } else {
            width++;
            largestCode = largestCodeFor(width, maxbits);
        }
    }
}

void LzwCompressor::writeGroupBytes(int n) {
    sink->write(group, static_cast<size_t>(n));
    outputCount += n;
    groupBits = 0;
}

// The last group carries only the bytes that hold code bits.
void LzwCompressor::writeEnd() {
    if (groupBits > 0)
        writeGroupBytes((groupBits + 7) / 8);
}

// Percent with two decimals, in integers: a large difference is divided
// first so that the product cannot overflow.
std::string percentageText(int64_t num, int64_t den) {
    int64_t value = num <= 214748 ? num * 10000 / den : num / (den / 10000);
    std::string text = value < 0 ? "-" : "";
    if (value < 0)
        value = -value;
    char digits[32];
    snprintf(digits, sizeof digits, "%d.%02d%%", static_cast<int>(value / 100),
             static_cast<int>(value % 100));
    text += digits;
    return text;
}
