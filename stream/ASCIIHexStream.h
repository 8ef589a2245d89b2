// The decoder of the ASCIIHexDecode filter: pairs of hexadecimal digits, one
// byte per pair, up to the end marker ">". It owns the stream of text it
// reads (through FilterStream) and decodes it into its own 256-byte buffer.
//
// White space between digits is skipped. A character that is no digit is
// reported, once per character, and counts as 0 in its place; so that the
// message comes when the reader reaches the byte it spoils, a refill stops in
// front of such a byte and holds its messages until the next one. Data that
// ends without ">" ends as if it were there: a last single digit is
// completed with 0, and no byte is made up behind it.
#pragma once

#include "stream/FilterInput.h"
#include "stream/FilterStream.h"

#include <cstdint>

class ASCIIHexStream final : public FilterStream {
public:
    // Takes over inner.
    explicit ASCIIHexStream(Stream* inner);

    StreamType getStreamKind() override { return StreamType::ASCIIHex; }

protected:
    bool refill() override;
    void resetDecoder() override;

private:
    // A byte whose pair held an illegal character, decoded ahead with its
    // messages: the byte, and for each message the character and the offset
    // at which it was found.
    struct HeldByte {
        int value; // -1: none
        int count;
        int codes[2];
        int64_t positions[2];
    };

    int nextNonSpace();
    int decodePair(HeldByte& bad);
    // Reports the held byte's messages and hands the byte over.
    int releaseHeld();

    FilterInput input;
    bool ended;
    HeldByte held;
    uint8_t output[256];
};
