/*
 * Predicts each byte of a row from its neighbours and stores the difference modulo 256. filterRow
 * writes the unfiltered form straight to out, then builds the other four in candidate and copies
 * one over only when its magnitude sum is smaller. Both entry points end by saving the raw row in
 * previous, which the next call reads as the row above, so rows must be passed in order.
 */
#include "png/RowFilter.h"

#include "base/Memory.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

RowFilter::RowFilter(int rowBytes, int bytesPerPixel)
    : rowBytes(rowBytes), bytesPerPixel(bytesPerPixel > 0 ? bytesPerPixel : 1),
      previous(static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(rowBytes) + 1))),
      candidate(static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(rowBytes) + 1))) {
    memset(previous, 0, static_cast<size_t>(rowBytes) + 1);
}

RowFilter::~RowFilter() {
    checkedFree(previous);
    checkedFree(candidate);
}

// The predictor that is nearest to left + above - aboveLeft, preferring
// left, then above.
uint8_t RowFilter::paethPredictor(int left, int above, int aboveLeft) {
    // Held in int, as the estimate may leave the byte range. For left 50, above 60 and aboveLeft
    // 58 it is 52, at distances 2, 8 and 6, so left is returned.
    int estimate = left + above - aboveLeft;
    int toLeft = abs(estimate - left);
    int toAbove = abs(estimate - above);
    int toAboveLeft = abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return static_cast<uint8_t>(left);
    if (toAbove <= toAboveLeft)
        return static_cast<uint8_t>(above);
    return static_cast<uint8_t>(aboveLeft);
}

namespace {

// Bytes before the row's start count as zero, and so does the row above
// the first one. One loop per filter: the choice tries all five on every row.
void applyFilter(RowFilter::Type type, const uint8_t* row, const uint8_t* above, int n, int bpp,
                 uint8_t* out) {
    out[0] = static_cast<uint8_t>(type);
    uint8_t* d = out + 1;
    // The first pixel has no left neighbour; the minimum with n keeps a row shorter than a pixel
    // in bounds.
    int lead = bpp < n ? bpp : n;
    switch (type) {
    case RowFilter::none:
        memcpy(d, row, static_cast<size_t>(n));
        break;
    case RowFilter::sub:
        memcpy(d, row, static_cast<size_t>(lead));
        for (int i = lead; i < n; ++i)
            d[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
        break;
    case RowFilter::up:
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<uint8_t>(row[i] - above[i]);
        break;
    case RowFilter::average:
        for (int i = 0; i < lead; ++i)
            d[i] = static_cast<uint8_t>(row[i] - (above[i] >> 1));
        // The sum is an int and keeps its ninth bit: 200 and 100 predict 150.
        for (int i = lead; i < n; ++i)
            d[i] = static_cast<uint8_t>(row[i] - ((row[i - bpp] + above[i]) >> 1));
        break;
    case RowFilter::paeth:
        // With left and aboveLeft zero the Paeth predictor gives above itself.
        for (int i = 0; i < lead; ++i)
            d[i] = static_cast<uint8_t>(row[i] - above[i]);
        for (int i = lead; i < n; ++i)
            d[i] = static_cast<uint8_t>(
                row[i] - RowFilter::paethPredictor(row[i - bpp], above[i], above[i - bpp]));
        break;
    }
}

// The sum of the bytes as signed magnitudes; counting stops once it passes
// the best sum so far.
uint64_t magnitudeSum(const uint8_t* filtered, int n, uint64_t enough) {
    uint64_t sum = 0;
    // A byte of 254 counts as 2. A sum cut short is at least enough, so the caller rejects it.
    for (int i = 0; i < n && sum < enough; ++i)
        sum += filtered[i] < 128 ? filtered[i] : 256 - filtered[i];
    return sum;
}

} // namespace

void RowFilter::filterRowWith(Type type, const uint8_t* row, uint8_t* out) {
    applyFilter(type, row, previous, rowBytes, bytesPerPixel, out);
    memcpy(previous, row, static_cast<size_t>(rowBytes));
}

void RowFilter::filterRow(const uint8_t* row, uint8_t* out) {
    applyFilter(none, row, previous, rowBytes, bytesPerPixel, out);
    uint64_t best = magnitudeSum(out + 1, rowBytes, UINT64_MAX);
    for (Type type : {sub, up, average, paeth}) {
        applyFilter(type, row, previous, rowBytes, bytesPerPixel, candidate);
        uint64_t sum = magnitudeSum(candidate + 1, rowBytes, best);
        if (sum < best) {
            best = sum;
            memcpy(out, candidate, static_cast<size_t>(rowBytes) + 1);
        }
    }
    // Saved last, since each trial above still reads the old previous row.
    memcpy(previous, row, static_cast<size_t>(rowBytes));
}
