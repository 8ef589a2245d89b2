// The row filters of PNG image data. Each row of packed samples is stored
// behind a filter-type byte as the difference to a prediction from the
// bytes to its left (a pixel's width back, at least one byte), above it, or
// both: None, Sub, Up, Average or Paeth. The filter is chosen per row by the
// minimum-sum rule: the differences read as signed bytes, the filter with
// the least sum of their magnitudes wins, the lower type on a tie.
//
// A RowFilter keeps the previous row; the caller gives the rows in order.
#pragma once

#include <cstdint>

class RowFilter {
public:
    enum Type { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

    RowFilter(int rowBytes, int bytesPerPixel);
    ~RowFilter();
    RowFilter(const RowFilter&) = delete;
    RowFilter& operator=(const RowFilter&) = delete;

    // Writes the type byte and the filtered row: rowBytes + 1 bytes.
    void filterRow(const uint8_t* row, uint8_t* out);
    // The same with the filter given, for tests and for writers that know.
    void filterRowWith(Type type, const uint8_t* row, uint8_t* out);

    static uint8_t paethPredictor(int left, int above, int aboveLeft);

private:
    int rowBytes;
    int bytesPerPixel;
    uint8_t* previous;
    uint8_t* candidate;
};
