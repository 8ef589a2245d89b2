// An EOFStream delivers nothing: it stands in for a filter that cannot be
// built (an unknown name, a malformed Filter entry), so that the stream reads
// as empty. It owns the stream it replaces and answers offset, file and
// dictionary questions from it. Restarting it leaves that stream where it
// stands: nothing is read from it, so nothing needs rewinding.
#pragma once

#include "stream/FilterStream.h"

class EOFStream final : public FilterStream {
public:
    explicit EOFStream(Stream* inner) : FilterStream(inner) {}

    StreamType getStreamKind() override { return StreamType::Other; }
    void restart() override {}

private:
    bool refill() override { return false; }
    void resetDecoder() override {}
};
