// Undoes the row prediction that LZW and Flate data may carry: the TIFF
// predictor 2 (each component is stored as the difference to the same
// component of the pixel on its left) and the PNG predictors 10 to 15 (each
// row starts with a tag byte choosing none, sub, up, average or Paeth).
//
// A predictor belongs to the stream it reads from: that stream creates it
// when its Predictor parameter is not 1, hands its getNextChar and peekChar
// over to it, restarts it from its own restart and deletes it. The predictor
// takes the undecorated bytes a row at a time through the stream's readRaw,
// undoes the prediction on the whole row and delivers it from an inline
// buffer read, or in blocks through read().
//
// The row geometry comes from the filter's Columns, Colors and
// BitsPerComponent. A geometry whose rows hold no data (a value of 0 or
// less) or whose rows are absurdly large delivers nothing at all.
#pragma once

#include "stream/Stream.h"

#include <cstdint>

class RowPredictor {
public:
    RowPredictor(Stream* source, int predictor, int columns, int colors, int bits);
    ~RowPredictor();

    RowPredictor(const RowPredictor&) = delete;
    RowPredictor& operator=(const RowPredictor&) = delete;

    // Forgets the rows seen so far: the next row is predicted from a row of
    // zeros, as at the start of the data.
    void restart();

    int getNextChar() { return readIndex < rowBytes || buildRow() ? row[readIndex++] : -1; }
    int peekChar() { return readIndex < rowBytes || buildRow() ? row[readIndex] : -1; }
    // Copies up to count bytes into buffer; fewer only at the end of the data.
    int read(uint8_t* buffer, int count);

    // Rows larger than this many bytes count as absurd.
    static constexpr int64_t maxRowBytes = 1 << 24;

private:
    bool buildRow();
    void undoPngFilter(int tag, int filled);
    void addLeftPixels(int filled);

    Stream* source;
    int predictor;
    int colors;
    int bits;
    int valuesPerRow;
    int bytesPerPixel;
    // 0 when the geometry gives no usable rows; otherwise the size of a row
    // buffer: bytesPerPixel zero bytes, standing for the pixel left of the
    // first, then the row's data.
    int rowBytes;
    uint8_t* row;      // the row being delivered
    uint8_t* previous; // the row above it
    bool stale;        // the rows hold data from before the last restart
    int readIndex;     // next byte of row to deliver; rowBytes when none is pending
};
