// A FileStream reads a region of the open PDF file (not owned) through a
// 256-byte buffer: the data of one stream object, or the whole file. Several
// FileStreams share the one file and read from wherever it stands; only
// restart() and setPos() seek it. restart() records the file position it
// found and the destructor puts the file back there, so a stream object can be
// read in the middle of other reading of the same file. The stream owns its
// dictionary object (null for the whole-file stream).
#pragma once

#include "pdf/PdfObject.h"
#include "stream/Stream.h"

class FileStream final : public Stream {
public:
    // length -1: the data runs to the end of the file. Takes over dict.
    FileStream(FILE* file, int64_t start, int64_t length, PdfObject* dict);
    ~FileStream() override;

    StreamType getStreamKind() override { return StreamType::File; }
    void restart() override;
    int getNextChar() override {
        if (bufPtr >= bufEnd && !refill())
            return -1;
        return *bufPtr++;
    }
    int peekChar() override {
        if (bufPtr >= bufEnd && !refill())
            return -1;
        return *bufPtr;
    }
    int read(uint8_t* buffer, int count) override;
    int peekReady(const uint8_t** at) override {
        if (bufPtr >= bufEnd && !refill())
            return 0;
        *at = bufPtr;
        return static_cast<int>(bufEnd - bufPtr);
    }
    void skipReady(int n, bool) override { bufPtr += n; }
    int64_t getOffset() override { return bufPos + (bufPtr - buf); }
    // pos >= 0: that file offset; pos < 0: that far back from the end of the
    // file (clamped to its start). start and length are not consulted.
    void setPos(int64_t pos) override;
    Stream* getSourceStream() override { return this; }
    FILE* getSourceFile() override { return file; }
    PdfDict* getStreamDict() override;

    int64_t getStartOffset() const { return start; }
    // Looks for the "%PDF-" header in the first 1024 bytes, makes later
    // offsets count from it and checks the version. False when a message was
    // given; reading goes on either way.
    bool findHeader();

    static const int bufferSize = 256;

private:
    // Reads the next block; false at the end of the data.
    bool refill();
    void emptyBuffer();

    FILE* file;
    int64_t start;
    int64_t length;
    unsigned char buf[bufferSize];
    unsigned char* bufPtr;
    unsigned char* bufEnd;
    int64_t bufPos;
    int64_t savedPos;
    PdfObject dict;
};
