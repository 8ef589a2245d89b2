// The decoder of the ASCII85Decode filter: base-85 text, five characters
// from "!" to "u" for each four bytes, up to the end marker "~>". It owns the
// stream of text it reads, and decodes many groups per refill (through
// UnitFilterStream, each group a unit).
//
// White space may stand anywhere, inside groups as well as between them, and
// is skipped. Nothing is reported: characters outside the alphabet take part
// with their code like digits, and data without its end marker ends where
// the text ends.
#pragma once

#include "stream/UnitFilterStream.h"

#include <cstdint>

class ASCII85Stream final : public UnitFilterStream {
public:
    // Takes over inner.
    explicit ASCII85Stream(Stream* inner);

    StreamType getStreamKind() override { return StreamType::ASCII85; }

protected:
    void decodeUnits() override;
    void resetUnits() override;

private:
    int nextNonSpace();
    void decodeGroup();

    bool ended;
};
