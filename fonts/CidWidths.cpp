#include "fonts/CidWidths.h"

#include "base/ErrorReport.h"
#include "fonts/MapEntryBudget.h"
#include "pdf/PdfObject.h"

namespace {

// A CID of the array: a whole number from 0 to 65535 (larger ones are cut;
// the reader drops a group that starts past 65535).
bool readCid(const PdfObject& o, unsigned* cid) {
    if (!o.isNumber() || o.numberValue() < 0)
        return false;
    double v = o.numberValue();
    *cid = v > 65535 ? 65535u : static_cast<unsigned>(v);
    return true;
}

} // namespace

CidWidths::~CidWidths() {
    MapEntryBudget::giveBack(horizontal.ranges.size() + vertical.ranges.size());
}

CidWidths::CidWidths() : defaultWidth(1000) {
    defaultVertical[0] = 880;
    defaultVertical[1] = -1000;
}

void CidWidths::readHorizontal(const PdfObject* w, const PdfObject* dw) {
    if (dw->isNumber())
        defaultWidth = dw->numberValue();
    if (w->isArray())
        readArray(w, 1, &horizontal);
}

void CidWidths::readVertical(const PdfObject* w2, const PdfObject* dw2) {
    double v;
    if (dw2->isArray() && dw2->arrayNumber(0, &v))
        defaultVertical[0] = v;
    if (dw2->isArray() && dw2->arrayNumber(1, &v))
        defaultVertical[1] = v;
    if (w2->isArray())
        readArray(w2, 3, &vertical);
}

// Each group starts with a CID; an array follows with valueCount numbers per
// CID, or a last CID and valueCount numbers for the whole range.
void CidWidths::readArray(const PdfObject* array, int valueCount, Table* into) {
    int n = array->arrayCount();
    bool bad = false;
    bool full = false; // an entry found no room: the table or the budget is full
    auto keep = [&](const Range& range) {
        full = into->ranges.size() >= maxRanges || !MapEntryBudget::take();
        if (!full) {
            into->ranges.push(range);
            into->index.add(range.first, range.last);
        }
    };
    for (int i = 0; i < n && !bad && !full;) {
        PdfObject first;
        PdfObject second;
        unsigned cid = 0;
        bad = !readCid(*array->arrayItem(i, &first), &cid) || i + 1 >= n;
        // A group that starts past the last CID names none: it is read and
        // dropped, rather than cut down to the last CID.
        bool pastLastCid = !bad && first.numberValue() > 65535;
        if (!bad && array->arrayItem(i + 1, &second)->isArray()) {
            int m = second.arrayCount();
            for (int j = 0; j + valueCount <= m && cid + j / valueCount <= 65535 && !bad && !full;
                 j += valueCount) {
                Range range;
                range.first = range.last = cid + j / valueCount;
                for (int k = 0; k < valueCount && !bad; ++k)
                    bad = !second.arrayNumber(j + k, &range.values[k]);
                if (!bad && !pastLastCid)
                    keep(range);
            }
            i += 2;
        } else if (!bad) {
            Range range;
            range.first = cid;
            bad = !readCid(second, &range.last) || range.last < range.first ||
                  i + 1 + valueCount >= n;
            for (int k = 0; k < valueCount && !bad; ++k)
                bad = !array->arrayNumber(i + 2 + k, &range.values[k]);
            if (!bad && !pastLastCid)
                keep(range);
            i += 2 + valueCount;
        }
    }
    if (bad)
        reportError(-1, "Bad widths array in CID font");
    else if (full)
        reportError(-1, "Too many widths in CID font; the rest is ignored");
    into->index.build();
}

const CidWidths::Range* CidWidths::Table::find(unsigned cid) const {
    int r = index.find(cid);
    return r >= 0 ? &ranges[r] : nullptr;
}

double CidWidths::advanceOf(unsigned cid) const {
    const Range* r = horizontal.find(cid);
    return r ? r->values[0] : defaultWidth;
}

void CidWidths::verticalMetricsOf(unsigned cid, double* w1y, double* vx, double* vy) const {
    const Range* r = vertical.find(cid);
    if (r) {
        *w1y = r->values[0];
        *vx = r->values[1];
        *vy = r->values[2];
        return;
    }
    *w1y = defaultVertical[1];
    *vx = advanceOf(cid) / 2;
    *vy = defaultVertical[0];
}
