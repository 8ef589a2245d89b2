// FilterInput is how decoders (ASCIIHex, ASCII85, RunLength, CCITTFax, DCT)
// read the bytes they decode from their inner stream, which stays the
// filter's. It takes the fastest way that cannot read past the filter's
// data where that matters:
//
// - over a file region, bytes come straight from the FileStream's own
//   buffer through its inline read, so offset() is exact;
// - over a chain that ends in a SubStream (the data of an inline image,
//   read on from the page's content) one byte is read at a time, so that a
//   filter which ends at its own end marker leaves the "EI" behind the data
//   unread (FilterStream::mayReadAhead);
// - over anything else (another decoder, bytes in memory), whose data
//   belongs to this chain alone, whole blocks are copied with read(), one
//   call per block.
#pragma once

#include "stream/FileStream.h"
#include "stream/Stream.h"

#include <cstdint>

class FilterInput {
public:
    explicit FilterInput(Stream* inner);

    // Forgets buffered bytes; called once the inner stream has restarted.
    void reset() { pos = end = buffer; }
    // The next byte (0..255), or -1 at the end of the data.
    int next() {
        if (pos < end)
            return *pos++;
        return file ? file->getNextChar() : fetch();
    }
    // True over an inline image's data, where every byte taken is gone from
    // the content behind the data.
    bool readsByBytes() const { return !file && !blocks; }
    // The input offset of the next byte not yet taken: exact over a file
    // region, a SubStream or bytes in memory; over another decoder, its own
    // offset less the bytes fetched ahead.
    int64_t offset() const;

private:
    int fetch();

    Stream* stream;
    FileStream* file;
    bool blocks;
    uint8_t buffer[4096];
    const uint8_t* pos;
    const uint8_t* end;
};
