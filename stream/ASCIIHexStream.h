// The decoder of the ASCIIHexDecode filter: pairs of hexadecimal digits, one
// byte per pair, up to the end marker ">". It owns the stream of text it
// reads, and decodes many pairs per refill (through UnitFilterStream, each
// pair a unit).
//
// White space between digits is skipped. A character that is no digit is
// reported, once per character, and counts as 0 in its place; so that the
// message comes when the reader reaches the byte it spoils, a refill stops in
// front of such a byte and holds its messages until the next one. Data that
// ends without ">" ends as if it were there: a last single digit is
// completed with 0, and no byte is made up behind it.
#pragma once

#include "stream/UnitFilterStream.h"

#include <cstdint>

class ASCIIHexStream final : public UnitFilterStream {
public:
    // Takes over inner.
    explicit ASCIIHexStream(Stream* inner);

    StreamType getStreamKind() override { return StreamType::ASCIIHex; }

protected:
    void decodeUnits() override;
    void resetUnits() override;

private:
    // A byte whose pair held an illegal character, decoded ahead with its
    // messages: the byte, the characters to report and the offset behind the
    // pair, where they were found.
    struct HeldByte {
        int value; // -1: none
        int count;
        int codes[2];
        int64_t position;
    };

    int nextNonSpace();
    int decodePair(HeldByte& bad);
    // Reports the held byte's messages and hands the byte over.
    int releaseHeld();

    bool ended;
    HeldByte held;
};
