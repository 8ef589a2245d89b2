// The decoder of the RunLengthDecode filter: runs of up to 128 bytes, each
// behind a length byte, up to the end-of-data code 128. It owns the stream it
// reads (through FilterStream) and decodes whole runs into its own buffer,
// several per refill.
//
// Nothing is reported. Data that ends inside a run ends there: the bytes of
// the run that are present are delivered and nothing is made up for the rest.
#pragma once

#include "stream/FilterInput.h"
#include "stream/FilterStream.h"

#include <cstdint>

class RunLengthStream final : public FilterStream {
public:
    // Takes over inner.
    explicit RunLengthStream(Stream* inner);

    StreamType getStreamKind() override { return StreamType::RunLength; }

protected:
    bool refill() override;
    void resetDecoder() override;

private:
    static const int longestRun = 128;

    int decodeRun(uint8_t* out);

    FilterInput input;
    bool ended;
    uint8_t output[8 * longestRun];
};
