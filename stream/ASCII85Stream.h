// The decoder of the ASCII85Decode filter: base-85 text, five characters
// from "!" to "u" for each four bytes, up to the end marker "~>". It owns the
// stream of text it reads (through FilterStream) and decodes up to 64 groups
// per refill into its own buffer.
//
// White space may stand anywhere, inside groups as well as between them, and
// is skipped. Nothing is reported: characters outside the alphabet take part
// with their code like digits, and data without its end marker ends where
// the text ends.
#pragma once

#include "stream/FilterInput.h"
#include "stream/FilterStream.h"

#include <cstdint>

class ASCII85Stream final : public FilterStream {
public:
    // Takes over inner.
    explicit ASCII85Stream(Stream* inner);

    StreamType getStreamKind() override { return StreamType::ASCII85; }

protected:
    bool refill() override;
    void resetDecoder() override;

private:
    int nextNonSpace();
    int decodeGroup(uint8_t* out);

    FilterInput input;
    bool ended;
    uint8_t output[256];
};
