// A MemoryStream reads bytes it holds itself: an object taken out of a
// decoded object stream, for the parser to read. It has no file below it
// (getSourceFile is null), and offsets count from the start of its bytes.
#pragma once

#include "stream/Stream.h"

#include <cstdint>

class MemoryStream final : public Stream {
public:
    // Copies length bytes of data.
    MemoryStream(const uint8_t* data, int64_t length);
    ~MemoryStream() override;

    StreamType getStreamKind() override { return StreamType::Other; }
    void restart() override { at = 0; }
    int getNextChar() override { return at < length ? bytes[at++] : -1; }
    int peekChar() override { return at < length ? bytes[at] : -1; }
    int read(uint8_t* buffer, int count) override;
    int64_t getOffset() override { return at; }
    Stream* getSourceStream() override { return this; }
    FILE* getSourceFile() override { return nullptr; }
    PdfDict* getStreamDict() override { return nullptr; }

private:
    uint8_t* bytes;
    int64_t length;
    int64_t at;
};
