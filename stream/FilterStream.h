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
// call per block of the filter below it, not one per byte. The predictor
// takes its rows from the same buffer a row at a time (readRaw).
//
// The base also remembers which byte of the piece a peek stood on, so that a
// decoder whose offsets depend on the reader's place (readerPosition) need
// not track every read itself.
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
        if (next >= end)
            return peekAfterRefill();
        peeked = next;
        return *next;
    }
    int getRawChar() override { return next < end ? *next++ : takeAfterRefill(); }
    int read(uint8_t* buffer, int count) override;
    int readRaw(uint8_t* buffer, int count) override;
    // Only without a predictor: its rows are delivered byte by byte.
    int peekReady(const uint8_t** at) override {
        if (predictor)
            return -1;
        if (next >= end && !refillPiece())
            return 0;
        *at = next;
        return static_cast<int>(end - next);
    }
    void skipReady(int n, bool peekedNext) override {
        next += n;
        if (peekedNext)
            peeked = next;
    }
    int64_t getOffset() override { return innerStream->getOffset(); }
    Stream* getSourceStream() override { return innerStream->getSourceStream(); }
    FILE* getSourceFile() override { return innerStream->getSourceFile(); }
    PdfDict* getStreamDict() override { return innerStream->getStreamDict(); }

    // Whether a decoder may take its input from inner ahead of need: unless
    // the chain ends in a SubStream (an inline image's data, which more of
    // the page's content follows), where only what the decoding needs may
    // be read. Every other chain's data ends where the stream's data ends.
    static bool mayReadAhead(Stream* inner);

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

    // The byte of the current piece that the reader stands on: the one it
    // peeked at when that is still unread, else the last one it took. Only
    // meaningful once the reader has taken or peeked at a byte of the piece.
    const uint8_t* readerPosition() const { return peeked == next ? next : next - 1; }

    // The pending output, [next, end), in the decoder's own buffer.
    const uint8_t* next;
    const uint8_t* end;

    Stream* innerStream;
    RowPredictor* predictor;

private:
    bool refillPiece();
    int takeAfterRefill();
    int peekAfterRefill();

    const uint8_t* peeked; // the byte of the piece last peeked at
};
