// An explicit destination of a link: a page and a way of fitting it into the
// window, read from a destination array [page kind numbers...]. The page is
// an object reference for destinations in this document and a page number
// (the array holds it counted from 0) for destinations in another file.
//
// A destination that could not be read says why on the error channel and is
// not valid; the coordinates that its kind does not set stay 0. It holds no
// PDF objects after construction.
#pragma once

class PdfObject;

enum class DestinationKind {
    XYZ = 0,
    Fit = 1,
    FitH = 2,
    FitV = 3,
    FitR = 4,
    FitB = 5,
    FitBH = 6,
    FitBV = 7,
};

struct PageReference {
    int num;
    int gen;
};

class LinkDestination {
public:
    // array is a destination array (any other kind is not valid); pageByRef
    // chooses how element 0 gives the page.
    LinkDestination(const PdfObject& array, bool pageByRef);

    bool isValid() const { return valid; }
    DestinationKind kind() const { return destKind; }
    bool pageByRef() const { return byRef; }
    // From 1; meaningful when the page is not given by reference.
    int pageNumber() const { return number; }
    // Meaningful when the page is given by reference.
    PageReference pageRef() const { return ref; }
    double left() const { return leftEdge; }
    double bottom() const { return bottomEdge; }
    double right() const { return rightEdge; }
    double top() const { return topEdge; }
    double zoom() const { return zoomFactor; }
    bool hasLeft() const { return withLeft; }
    bool hasTop() const { return withTop; }
    bool hasZoom() const { return withZoom; }

private:
    bool readPage(const PdfObject& array);
    bool readKind(const PdfObject& array);
    bool readPosition(const PdfObject& array);
    static bool optionalNumber(const PdfObject& array, int i, double* value, bool* present);

    DestinationKind destKind;
    bool byRef;
    int number;
    PageReference ref;
    double leftEdge, bottomEdge, rightEdge, topEdge, zoomFactor;
    bool withLeft, withTop, withZoom;
    bool valid;
};
