// The decoder of the CCITTFaxDecode filter: bilevel images in the
// run-length codes of fax Group 3 (one-dimensional rows), Group 3 with
// two-dimensional rows mixed in, or pure two-dimensional Group 4, chosen by
// K. It owns the stream it reads (through FilterStream) and decodes one row
// per refill into a buffer of (Columns + 7) / 8 bytes: pixels packed 8 to a
// byte, most significant bit first, 1 for white unless BlackIs1. The
// uncompressed mode is not supported.
//
// A row is held as its changing positions, in 32 bits each so that any
// Columns the decoder accepts fits: entry 0 is 0, entry i + 1 the end of run
// i, runs alternating from white. The row before it is the reference line of
// a two-dimensional row. Both lines have a fixed size; a malformed row that
// would need more entries, or would step the reference index below the
// start of its line, ends the stream, as do two bad run codes in a row
// (neither eats a bit, so no decoding could go on) and the end of the data
// in the middle of a row. A row that does not end exactly at Columns is
// reported and delivered cut to Columns pixels.
//
// Fill, any number of 0 bits in front of an end-of-line code, is skipped
// wherever an end-of-line code may stand. What follows a row is read only
// when the next row is wanted, and over the data of an inline image codes
// are looked at no further than they go, so that a reader who takes the
// rows of the image leaves the content behind them unread.
#pragma once

#include "stream/FilterInput.h"
#include "stream/FilterStream.h"

#include <cstdint>

// A slot of the decoder's code tables (in the source).
struct FaxCode;

class CCITTFaxStream final : public FilterStream {
public:
    // Takes over inner. Columns below 1 or above maxColumns are reported,
    // and the stream then delivers nothing.
    CCITTFaxStream(Stream* inner, int k, bool endOfLine, bool byteAlign, int columns, int rows,
                   bool endOfBlock, bool blackIs1);
    ~CCITTFaxStream() override;

    StreamType getStreamKind() override { return StreamType::CCITTFax; }
    int64_t getOffset() override { return input.offset(); }

    static const int maxColumns = 1 << 20;

protected:
    bool refill() override;
    void resetDecoder() override;

private:
    // What a look for an end-of-line code found.
    enum class LineEnd { code, none, endOfData };

    // The bit reader: bits not yet used, oldest highest. At the end of the
    // data a code cut short is completed with 0 bits; once no bit of the data
    // is left, look() gives -1.
    int look(int n);
    void eat(int n);
    void alignToByte();
    // How many 0 bits come next, counting up to most; -1 at the end of the
    // data. Reads no further than the first 1 bit.
    int zerosAhead(int most);

    int readCode(const FaxCode* table, int width, const char* message);
    int readMode();
    int readRun(bool white);
    LineEnd skipEndOfLine();
    void readTagBit();

    bool decodeRow();
    bool decodeOneDimensional();
    bool decodeTwoDimensional();
    void readRowEnd();
    void paintRow();

    // Parameters.
    int encoding;
    bool endOfLine;
    bool byteAlign;
    int columns;
    int rows;
    bool endOfBlock;
    bool blackIs1;

    FilterInput input;
    uint32_t bitBuffer;
    int bitCount;
    int padBits; // how many of the newest held bits are 0s made up behind the data
    bool inputEnded;
    bool lastRunBad; // the last run read ended in a bad code

    bool ended;
    bool rowEndPending; // the end of the row last delivered is still to read
    bool nextTwoDimensional;
    int row;
    int lineSize; // entries of the coding line
    int32_t* codingLine;
    int32_t* referenceLine; // lineSize + 2 entries
    int lastIndex;          // index of the coding line's first entry at or beyond columns
    int rowBytes;
    uint8_t* output;
};
