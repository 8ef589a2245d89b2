// An EOFStream delivers nothing: it stands in for a filter that cannot be
// built (an unknown name, a malformed Filter entry), so that the stream reads
// as empty. It owns the stream it replaces and answers offset, file and
// dictionary questions from it.
#pragma once

#include "stream/Stream.h"

class EOFStream final : public Stream {
public:
    explicit EOFStream(Stream* inner) : innerStream(inner) {}
    ~EOFStream() override { delete innerStream; }

    StreamType getStreamKind() override { return StreamType::Other; }
    void restart() override {}
    int getNextChar() override { return -1; }
    int peekChar() override { return -1; }
    int64_t getOffset() override { return innerStream->getOffset(); }
    Stream* getSourceStream() override { return innerStream->getSourceStream(); }
    FILE* getSourceFile() override { return innerStream->getSourceFile(); }
    PdfDict* getStreamDict() override { return innerStream->getStreamDict(); }

private:
    Stream* innerStream;
};
