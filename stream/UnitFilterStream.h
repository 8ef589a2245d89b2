// UnitFilterStream is the base of the decoders whose output comes in small
// units, each made from a few input bytes: a pair of hex digits, a group of
// base-85 digits, a run. It owns the inner stream (through FilterStream) and
// a FilterInput over it, and a buffer that a refill fills with many units at
// once, noting for each output byte the input offset behind its unit.
//
// So however far decoding runs ahead, getOffset shows what a decoder
// working one unit at a time would: the input offset behind the unit of the
// byte last read, or of the byte last peeked at, and behind the end of the
// data once the stream has ended. (Over a file region this is exact; over
// another decoder the offsets are that decoder's.)
#pragma once

#include "stream/FilterInput.h"
#include "stream/FilterStream.h"

#include <cstdint>

class UnitFilterStream : public FilterStream {
public:
    int64_t getOffset() override;

protected:
    // Takes over inner.
    explicit UnitFilterStream(Stream* inner);

    static const int capacity = 1024;

    // Decodes units into the buffer with put() and endUnit() while room()
    // allows, at least one byte unless the data has ended.
    virtual void decodeUnits() = 0;
    // Back to the state of a new decoder over the restarted inner stream.
    virtual void resetUnits() = 0;

    int room() const { return capacity - filled; }
    void put(uint8_t byte) { output[filled++] = byte; }
    void putRepeated(uint8_t byte, int count);
    // The bytes put since the last unit end form a unit that ended at the
    // input offset at.
    void endUnit(int64_t at);
    void endUnit() { endUnit(input.offset()); }

    FilterInput input;

private:
    bool refill() final;
    void resetDecoder() final;

    uint8_t output[capacity];
    int64_t unitEnd[capacity];
    int filled;
    int unitStart;
    bool drained; // a refill found nothing more
};
