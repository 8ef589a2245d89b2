// A SubStream reads on from wherever another stream stands, without owning it
// and without ever rewinding it: the data of an inline image inside a page's
// content. It owns its own dictionary object, the image's parameters.
#pragma once

#include "pdf/PdfObject.h"
#include "stream/Stream.h"

class SubStream final : public Stream {
public:
    // Takes over dict; inner stays the caller's.
    SubStream(Stream* inner, PdfObject* dict);

    StreamType getStreamKind() override { return innerStream->getStreamKind(); }
    void restart() override {}
    int getNextChar() override { return innerStream->getNextChar(); }
    int peekChar() override { return innerStream->peekChar(); }
    int read(uint8_t* buffer, int count) override { return innerStream->read(buffer, count); }
    int64_t getOffset() override { return innerStream->getOffset(); }
    Stream* getSourceStream() override { return this; }
    FILE* getSourceFile() override { return innerStream->getSourceFile(); }
    PdfDict* getStreamDict() override;

private:
    Stream* innerStream;
    PdfObject dict;
};
