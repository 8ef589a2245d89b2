// Stream is the base of every byte source: a forward reader with one byte of
// look-ahead that gives 0..255 per byte and -1 at the end of its data. At the
// bottom of a chain lies a FileStream (a region of the open PDF file) or a
// SubStream (reading on from another stream); decoding filters sit on top and
// each owns the stream it reads from, so deleting the outermost stream of a
// chain deletes the whole chain. Streams are reference-counted by the object
// model: PdfObject holds one reference and deletes the stream when release()
// reaches 0.
//
// applyFilters() and createFilter() build the decoding chain from a stream
// dictionary; their table of filter names lives in stream/FilterChain.h/.cpp.
#pragma once

#include <cstdint>
#include <cstdio>

class PdfDict;
class PdfObject;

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
    // Copies up to count bytes of the data into buffer and returns how many
    // it copied: fewer only at the end of the data.
    virtual int read(uint8_t* buffer, int count);
    // The bytes ready in the stream's own buffer, for a reader that scans
    // them in place: points *at at them (refilling the buffer when it is
    // empty) and returns how many there are, 0 at the end of the data, or -1
    // when the stream has no such buffer (its reader then goes byte by byte).
    // Nothing is consumed; skipReady(n) then consumes n of them, which leaves
    // the stream (offset included) as n getNextChar calls would.
    virtual int peekReady(const uint8_t** at);
    virtual void skipReady(int n);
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

    // Called on a fresh FileStream or SubStream with its dictionary object:
    // wraps this stream in the filters that the Filter (or F) entry names and
    // returns the outermost stream, which the caller then owns instead.
    Stream* applyFilters(PdfObject* dict);
    // Wraps inner (whose ownership passes to the result) in the filter named
    // name, with its parameters read from params when that is a dictionary.
    // Messages carry the position of this stream.
    Stream* createFilter(const char* name, Stream* inner, PdfObject* params);

private:
    int refCount;
};
