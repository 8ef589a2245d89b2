// Stream is the base of every byte source: a forward reader with one byte of
// look-ahead that gives 0..255 per byte and -1 at the end of its data. At the
// bottom of a chain lies a FileStream (a region of the open PDF file) or a
// SubStream (reading on from another stream); decoding filters sit on top and
// each owns the stream it reads from, so deleting the outermost stream of a
// chain deletes the whole chain. Streams are reference-counted by the object
// model: PdfObject holds one reference and deletes the stream when release()
// reaches 0.
//
// The decoding chain of a stream dictionary is built by applyFilters() in
// stream/FilterChain.h, so that this class needs nothing of the object model
// but the dictionary it hands back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

class PdfDict;

enum class StreamType {
    File = 0,
    ASCIIHex = 1,
    ASCII85 = 2,
    LZW = 3,
    RunLength = 4,
    CCITTFax = 5,
    DCT = 6,
    Flate = 7,
    Other = 8,
};

class Stream {
public:
    Stream() : refCount(1) {}
    virtual ~Stream();

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    virtual StreamType getStreamKind() = 0;
    // Prepares the stream to deliver its data from the beginning.
    virtual void restart() = 0;
    // The next byte (0..255), or -1 at the end of the data.
    virtual int getNextChar() = 0;
    // What getNextChar() would give, without consuming it.
    virtual int peekChar() = 0;
    // The decoder's output before any predictor; only predictor-capable
    // decoders override it.
    virtual int getRawChar();
    // Copies up to count bytes of the decoder's output before any predictor
    // into buffer, as count calls of getRawChar would; fewer only at the end.
    virtual int readRaw(uint8_t* buffer, int count);
    // Copies up to count bytes of the data into buffer and returns how many
    // it copied: fewer only at the end of the data.
    virtual int read(uint8_t* buffer, int count);
    // The bytes ready in the stream's own buffer, for a reader that scans
    // them in place: points *at at them (refilling the buffer when it is
    // empty) and returns how many there are, 0 at the end of the data, or -1
    // when the stream has no such buffer (its reader then goes byte by byte).
    // Nothing is consumed; skipReady(n, peekedNext) then consumes n of them,
    // which leaves the stream (offset included) as n getNextChar calls would,
    // followed by a peekChar when peekedNext is set: offsets that follow the
    // reader's place count a byte peeked at as reached.
    virtual int peekReady(const uint8_t** at);
    virtual void skipReady(int n, bool peekedNext);
    // Reads one line of at most size - 1 bytes into buf, without its end of
    // line (line feed, carriage return, or both); null at the end of the data.
    virtual char* readLine(char* buf, int size);
    // Offset in the underlying file of the next byte the chain will read.
    virtual int64_t getOffset() = 0;
    // Repositions the file; only FileStream supports it.
    virtual void setPos(int64_t pos);
    // The FileStream or SubStream at the bottom of the chain.
    virtual Stream* getSourceStream() = 0;
    virtual FILE* getSourceFile() = 0;
    // The dictionary of the stream object, or null when it has none.
    virtual PdfDict* getStreamDict() = 0;

    int addRef() { return ++refCount; }
    int release() { return --refCount; }

protected:
    // The block read of a stream that delivers from a buffer of its own: up
    // to count bytes from the pending [next, end), refilled (false at the end
    // of the data) whenever it runs out.
    template <class Pointer, class Refill>
    static int copyPending(Pointer& next, Pointer& end, uint8_t* buffer, int count, Refill refill) {
        int done = 0;
        while (done < count) {
            if (next >= end && !refill())
                break;
            int piece = static_cast<int>(end - next);
            if (piece > count - done)
                piece = count - done;
            memcpy(buffer + done, next, static_cast<size_t>(piece));
            next += piece;
            done += piece;
        }
        return done;
    }

private:
    // Up to count bytes, one call of take per byte.
    template <int (Stream::*take)()> int takeEach(uint8_t* buffer, int count);

    int refCount;
};
