/*
 * Fills the buffer through the derived decoder and stamps the output bytes of a unit with the
 * input offset behind it, so that getOffset can look the offset up by the reader's place.
 */
#include "stream/UnitFilterStream.h"

#include <cstring>

UnitFilterStream::UnitFilterStream(Stream* inner)
    : FilterStream(inner), input(inner), filled(0), unitStart(0), drained(false) {}

void UnitFilterStream::putRepeated(uint8_t byte, int count) {
    memset(output + filled, byte, static_cast<size_t>(count));
    filled += count;
}

void UnitFilterStream::endUnit(int64_t at) {
    for (int i = unitStart; i < filled; ++i)
        unitEnd[i] = at;
    unitStart = filled;
}

bool UnitFilterStream::refill() {
    filled = unitStart = 0;
    if (!drained)
        decodeUnits();
    // After one empty refill the decoder is not called again until resetDecoder.
    if (filled == 0) {
        drained = true;
        return false;
    }
    next = output;
    end = output + filled;
    return true;
}

void UnitFilterStream::resetDecoder() {
    input.reset();
    filled = unitStart = 0;
    drained = false;
    resetUnits();
}

int64_t UnitFilterStream::getOffset() {
    if (drained || !next)
        return input.offset();
    const uint8_t* last = readerPosition();
    // A position at or before the buffer's start uses entry 0, which keeps the index from going
    // negative.
    return unitEnd[last > output ? last - output : 0];
}
