// The decoder of the RunLengthDecode filter: runs of up to 128 bytes, each
// behind a length byte, up to the end-of-data code 128. It owns the stream it
// reads, and decodes many runs per refill (through UnitFilterStream, each
// run a unit).
//
// Nothing is reported. Data that ends inside a run ends there: the bytes of
// the run that are present are delivered and nothing is made up for the rest.
#pragma once

#include "stream/UnitFilterStream.h"

#include <cstdint>

class RunLengthStream final : public UnitFilterStream {
public:
    // Takes over inner.
    explicit RunLengthStream(Stream* inner);

    StreamType getStreamKind() override { return StreamType::RunLength; }

protected:
    void decodeUnits() override;
    void resetUnits() override;

private:
    static const int longestRun = 128;

    void decodeRun();

    bool ended;
};
