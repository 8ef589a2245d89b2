// The glyph metrics of a CID font, by character identifier: the horizontal
// advance from W and DW, and for vertical writing the vertical advance and
// the position of the glyph's vertical origin from W2 and DW2. All values
// are in thousandths of the font size, as the font dictionary writes them.
//
// W holds "c [w w ...]" (widths for c, c+1, ...) and "cfirst clast w"; W2
// holds "c [w1y vx vy ...]" and "cfirst clast w1y vx vy". A range whose last
// CID lies before its first, or an element of the wrong kind, ends the
// reading of the array with a message: what was read before it stays.
// Ranges are kept as ranges, so a range over every CID costs one entry; the
// entries count against the MapEntryBudget shared by all fonts.
#pragma once

#include "base/GVector.h"
#include "fonts/RangeIndex.h"

class PdfObject;

class CidWidths {
public:
    CidWidths();
    ~CidWidths();
    CidWidths(const CidWidths&) = delete;
    CidWidths& operator=(const CidWidths&) = delete;

    // The descendant font's entries (absent ones may be null objects).
    void readHorizontal(const PdfObject* w, const PdfObject* dw);
    void readVertical(const PdfObject* w2, const PdfObject* dw2);

    double advanceOf(unsigned cid) const;
    // Vertical advance (negative: down the page) and the vertical origin,
    // whose x defaults to half the horizontal advance.
    void verticalMetricsOf(unsigned cid, double* w1y, double* vx, double* vy) const;

    // Entries kept per array; the rest of a longer array is not read.
    static constexpr int maxRanges = 100000;

    struct Range {
        unsigned first = 0;
        unsigned last = 0;
        double values[3] = {0, 0, 0};
    };

private:
    // A table of ranges in reading order (a later one wins) and its index.
    struct Table {
        GVector<Range> ranges;
        RangeIndex index;
        const Range* find(unsigned cid) const;
    };

    static void readArray(const PdfObject* array, int valueCount, Table* into);

    double defaultWidth;
    double defaultVertical[2]; // vy and w1y of DW2
    Table horizontal;
    Table vertical;
};
