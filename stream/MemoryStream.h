// A MemoryStream reads bytes held elsewhere: an object inside a decoded
// object stream, for the parser to read. It does not own or copy them (the
// bytes must outlive it), so that parsing one object costs nothing for the
// bytes around it. It has no file below it (getSourceFile is null), and
// offsets count from the start of its bytes.
#pragma once

#include "stream/Stream.h"

#include <cstdint>

class MemoryStream final : public Stream {
public:
    // Reads length bytes at data.
    MemoryStream(const uint8_t* data, int64_t length);

    StreamType getStreamKind() override { return StreamType::Other; }
    void restart() override { at = 0; }
    int getNextChar() override { return at < length ? bytes[at++] : -1; }
    int peekChar() override { return at < length ? bytes[at] : -1; }
    int read(uint8_t* buffer, int count) override;
    int peekReady(const uint8_t** ready) override {
        *ready = bytes + at;
        int64_t left = length - at;
        return left > (1 << 30) ? 1 << 30 : static_cast<int>(left);
    }
    void skipReady(int n, bool) override { at += n; }
    int64_t getOffset() override { return at; }
    Stream* getSourceStream() override { return this; }
    FILE* getSourceFile() override { return nullptr; }
    PdfDict* getStreamDict() override { return nullptr; }

private:
    const uint8_t* bytes;
    int64_t length;
    int64_t at;
};
