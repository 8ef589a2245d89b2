#include "pdf/LinkDestination.h"

#include "base/ErrorReport.h"
#include "pdf/PdfObject.h"

#include <climits>
#include <cstring>

namespace {

struct KindName {
    const char* name;
    DestinationKind kind;
};

const KindName kindNames[] = {
    {"XYZ", DestinationKind::XYZ},     {"Fit", DestinationKind::Fit},
    {"FitH", DestinationKind::FitH},   {"FitV", DestinationKind::FitV},
    {"FitR", DestinationKind::FitR},   {"FitB", DestinationKind::FitB},
    {"FitBH", DestinationKind::FitBH}, {"FitBV", DestinationKind::FitBV},
};

} // namespace

LinkDestination::LinkDestination(const PdfObject& array, bool pageByRef)
    : destKind(DestinationKind::XYZ), byRef(pageByRef), number(0), ref{0, 0}, leftEdge(0),
      bottomEdge(0), rightEdge(0), topEdge(0), zoomFactor(0), withLeft(false), withTop(false),
      withZoom(false), valid(false) {
    if (!array.isArray() || !readPage(array))
        return;
    if (!readKind(array))
        return;
    if (!readPosition(array)) {
        reportError(-1, "Bad annotation destination position");
        return;
    }
    valid = true;
}

// A page in another file is counted from 0 in the array; a number that has
// no page number counted from 1 (negative, or the largest int) is as wrong
// as an element of another kind.
bool LinkDestination::readPage(const PdfObject& array) {
    PdfObject page;
    if (byRef)
        array.arrayRawItem(0, &page);
    else
        array.arrayItem(0, &page);
    bool ok = false;
    if (byRef && page.isRef()) {
        ref = PageReference{page.refNumber(), page.refGeneration()};
        ok = true;
    } else if (!byRef && page.isInt() && page.intValue() >= 0 && page.intValue() < INT_MAX) {
        number = page.intValue() + 1;
        ok = true;
    }
    if (!ok)
        reportError(-1, "Bad annotation destination");
    return ok;
}

bool LinkDestination::readKind(const PdfObject& array) {
    PdfObject kindObj;
    array.arrayItem(1, &kindObj);
    bool known = false;
    if (kindObj.isName()) {
        for (const KindName& k : kindNames) {
            if (strcmp(kindObj.nameText(), k.name) == 0) {
                destKind = k.kind;
                known = true;
                break;
            }
        }
    }
    if (!known)
        reportError(-1, "Unknown annotation destination type");
    return known;
}

// Elements past the end of a short array read as null, so a missing
// required number is reported like a wrong one.
bool LinkDestination::readPosition(const PdfObject& array) {
    switch (destKind) {
    case DestinationKind::XYZ:
        return optionalNumber(array, 2, &leftEdge, &withLeft) &&
               optionalNumber(array, 3, &topEdge, &withTop) &&
               optionalNumber(array, 4, &zoomFactor, &withZoom);
    case DestinationKind::Fit:
    case DestinationKind::FitB:
        return true;
    case DestinationKind::FitH:
    case DestinationKind::FitBH:
        return array.arrayNumber(2, &topEdge);
    case DestinationKind::FitV:
    case DestinationKind::FitBV:
        return array.arrayNumber(2, &leftEdge);
    case DestinationKind::FitR:
        return array.arrayNumber(2, &leftEdge) && array.arrayNumber(3, &bottomEdge) &&
               array.arrayNumber(4, &rightEdge) && array.arrayNumber(5, &topEdge);
    }
    return false;
}

// Null leaves the value unset; a number sets it; anything else is an error,
// and so is a missing element: only a null written out stands for "keep".
bool LinkDestination::optionalNumber(const PdfObject& array, int i, double* value,
                                     bool* present) {
    if (i >= array.arrayCount())
        return false;
    PdfObject element;
    array.arrayItem(i, &element);
    bool ok = element.isNull() || element.isNumber();
    if (element.isNumber()) {
        *value = element.numberValue();
        *present = true;
    }
    return ok;
}
