// FilterStream is the base of every decoding filter. It owns the stream it
// decodes (and deletes it), and, when the filter's Predictor parameter is not
// 1, the RowPredictor that undoes row prediction on top of the decoded bytes.
// Offset, source and dictionary questions are answered from the inner stream.
//
// A decoder only decodes: its refill() produces the next piece of output in
// a buffer of its own and points [next, end) at it, or returns false at the
// end of its data. Everything a reader sees goes through that buffer, so the
// per-byte getNextChar/peekChar are inline reads and read() hands over whole
// blocks: an outer filter that fills its input with read() pays one virtual
// call per block of the filter below it, not one per byte.
//
// restart() restarts the inner stream, forgets pending output and rows of
// the predictor, then lets the decoder reset itself through resetDecoder().
#pragma once

#include "stream/RowPredictor.h"
#include "stream/Stream.h"

#include <cstdint>

class FilterStream : public Stream {
public:
    ~FilterStream() override;

    FilterStream(const FilterStream&) = delete;
    FilterStream& operator=(const FilterStream&) = delete;

    void restart() override;
    int getNextChar() override {
        if (predictor)
            return predictor->getNextChar();
        return next < end ? *next++ : takeAfterRefill();
    }
    int peekChar() override {
        if (predictor)
            return predictor->peekChar();
        return next < end ? *next : peekAfterRefill();
    }
    int getRawChar() override { return next < end ? *next++ : takeAfterRefill(); }
    int read(uint8_t* buffer, int count) override;
    // Only without a predictor: its rows are delivered byte by byte.
    int peekReady(const uint8_t** at) override {
        if (predictor)
            return -1;
        if (next >= end && !refill())
            return 0;
        *at = next;
        return static_cast<int>(end - next);
    }
    void skipReady(int n) override { next += n; }
    int64_t getOffset() override { return innerStream->getOffset(); }
    Stream* getSourceStream() override { return innerStream->getSourceStream(); }
    FILE* getSourceFile() override { return innerStream->getSourceFile(); }
    PdfDict* getStreamDict() override { return innerStream->getStreamDict(); }

protected:
    // Takes over inner.
    explicit FilterStream(Stream* inner);

    // Sets a predictor on top of the output when predictorKind is not 1.
    void usePredictor(int predictorKind, int columns, int colors, int bits);

    // Decodes the next piece of output and points next/end at it (at least
    // one byte); false at the end of the data.
    virtual bool refill() = 0;
    // Back to the state of a new decoder over the restarted inner stream.
    virtual void resetDecoder() = 0;

    // The pending output, [next, end), in the decoder's own buffer.
    const uint8_t* next;
    const uint8_t* end;

    Stream* innerStream;
    RowPredictor* predictor;

private:
    int takeAfterRefill();
    int peekAfterRefill();
};
