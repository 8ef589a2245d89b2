/*
 * Builds the initial page transformation, copies and frees states for the save stack, and keeps
 * the current point in step with path and text operations. Text coordinates go through textMatrix
 * to user space, then through ctm to the device. The text position is stored after the first step,
 * so changing either matrix leaves curX and curY as they are until the next move. Saving and
 * restoring change which object is on top, so the caller must go on with the pointer returned.
 */
#include "content/GraphicsState.h"

#include "base/Memory.h"
#include "content/ColorSpaceInfo.h"

#include <cmath>
#include <cstring>

GraphicsState::GraphicsState(int dpi, double x1, double y1, double x2, double y2, int rotate,
                             bool topDown)
    : pageX1(x1), pageY1(y1), pageX2(x2), pageY2(y2),
      fillColorSpace(new ColorSpaceInfo(ColorSpaceInfo::grayModel)),
      strokeColorSpace(new ColorSpaceInfo(ColorSpaceInfo::grayModel)), path(new PathShape()) {
    // Dividing by 72.0 keeps the fraction: 100 dpi gives a scale of about 1.389, where an integer
    // division would give 1.
    setPageMatrix(dpi / 72.0, x1, y1, x2, y2, rotate, topDown);
}

// The page size is a whole number of device units; a quarter turn swaps it.
void GraphicsState::setPageMatrix(double k, double x1, double y1, double x2, double y2, int rotate,
                                  bool topDown) {
    // A partial device unit is dropped: at 100 dpi a width of 595 scales to 826.39 and becomes
    // 826. The matrices below keep the exact scale.
    double across = std::trunc(k * (x2 - x1));
    double down = std::trunc(k * (y2 - y1));
    // The offsets bring a corner of the turned box to the device origin. With k = 2, a box from
    // (0, 0) to (100, 200) and topDown, x' = 2y and y' = 2x, so (100, 200) maps to (400, 200),
    // matching the swapped page size.
    if (rotate == 90) {
        const double flipped[6] = {0, k, k, 0, -k * y1, -k * x1};
        const double upright[6] = {0, -k, k, 0, -k * y1, k * x2};
        memcpy(ctm, topDown ? flipped : upright, sizeof(ctm));
        pageWidth = down;
        pageHeight = across;
    } else if (rotate == 180) {
        const double flipped[6] = {-k, 0, 0, k, k * x2, -k * y1};
        const double upright[6] = {-k, 0, 0, -k, k * x2, k * y2};
        memcpy(ctm, topDown ? flipped : upright, sizeof(ctm));
        pageWidth = across;
        pageHeight = down;
    } else if (rotate == 270) {
        const double flipped[6] = {0, -k, -k, 0, k * y2, k * x2};
        const double upright[6] = {0, k, -k, 0, k * y2, -k * x1};
        memcpy(ctm, topDown ? flipped : upright, sizeof(ctm));
        pageWidth = down;
        pageHeight = across;
    } else {
        const double flipped[6] = {k, 0, 0, -k, -k * x1, k * y2};
        const double upright[6] = {k, 0, 0, k, -k * x1, -k * y1};
        memcpy(ctm, topDown ? flipped : upright, sizeof(ctm));
        pageWidth = across;
        pageHeight = down;
    }
}

// saved stays null here, so the copy stands alone until pushSaved() links it. A member added to
// the class must be copied here too, or a save would lose its value.
GraphicsState::GraphicsState(const GraphicsState* other) {
    memcpy(ctm, other->ctm, sizeof(ctm));
    pageX1 = other->pageX1;
    pageY1 = other->pageY1;
    pageX2 = other->pageX2;
    pageY2 = other->pageY2;
    pageWidth = other->pageWidth;
    pageHeight = other->pageHeight;
    fillColorSpace = other->fillColorSpace->copy();
    strokeColorSpace = other->strokeColorSpace->copy();
    fillColor = other->fillColor;
    strokeColor = other->strokeColor;
    lineWidth = other->lineWidth;
    lineDashCount = other->lineDashCount;
    lineDashPhase = other->lineDashPhase;
    // With a count of 0 the copy keeps a null array; otherwise it needs its own, because each
    // destructor frees lineDash.
    if (lineDashCount > 0) {
        lineDash = static_cast<double*>(checkedAlloc(lineDashCount * sizeof(double)));
        memcpy(lineDash, other->lineDash, lineDashCount * sizeof(double));
    }
    flatness = other->flatness;
    lineJoin = other->lineJoin;
    lineCap = other->lineCap;
    miterLimit = other->miterLimit;
    font = other->font;
    fontSize = other->fontSize;
    memcpy(textMatrix, other->textMatrix, sizeof(textMatrix));
    charSpacing = other->charSpacing;
    wordSpacing = other->wordSpacing;
    horizontalScaling = other->horizontalScaling;
    leading = other->leading;
    rise = other->rise;
    renderMode = other->renderMode;
    path = other->path->copy();
    curX = other->curX;
    curY = other->curY;
    lineX = other->lineX;
    lineY = other->lineY;
}

GraphicsState::~GraphicsState() {
    delete fillColorSpace;
    delete strokeColorSpace;
    checkedFree(lineDash);
    delete path;
    delete saved;
}

GraphicsState* GraphicsState::pushSaved() {
    GraphicsState* top = new GraphicsState(this);
    top->saved = this;
    return top;
}

GraphicsState* GraphicsState::popSaved() {
    if (!saved)
        return this;
    GraphicsState* below = saved;
    // The destructor deletes saved, so the link is cut first; otherwise the state about to be
    // returned would be freed too.
    saved = nullptr;
    delete this;
    return below;
}

void GraphicsState::getLineDash(const double** dash, int* count, double* phase) const {
    *dash = lineDash;
    *count = lineDashCount;
    *phase = lineDashPhase;
}

// The argument must not be the space already held, since that one is deleted before the new
// pointer is stored.
void GraphicsState::setFillColorSpace(ColorSpaceInfo* space) {
    delete fillColorSpace;
    fillColorSpace = space;
}

void GraphicsState::setStrokeColorSpace(ColorSpaceInfo* space) {
    delete strokeColorSpace;
    strokeColorSpace = space;
}

// The conversion happens now, so a colour space installed later does not alter a colour already
// set.
void GraphicsState::setFillColor(const double components[4]) {
    fillColorSpace->toRgb(components, &fillColor);
}

void GraphicsState::setStrokeColor(const double components[4]) {
    strokeColorSpace->toRgb(components, &strokeColor);
}

void GraphicsState::setLineDash(double* dash, int count, double phase) {
    checkedFree(lineDash);
    lineDash = dash;
    lineDashCount = count;
    lineDashPhase = phase;
}

void GraphicsState::setTextMatrix(double a, double b, double c, double d, double e, double f) {
    textMatrix[0] = a;
    textMatrix[1] = b;
    textMatrix[2] = c;
    textMatrix[3] = d;
    textMatrix[4] = e;
    textMatrix[5] = f;
}

void GraphicsState::mapPoint(double x, double y, double* dx, double* dy) const {
    *dx = ctm[0] * x + ctm[2] * y + ctm[4];
    *dy = ctm[1] * x + ctm[3] * y + ctm[5];
}

void GraphicsState::mapVector(double x, double y, double* dx, double* dy) const {
    *dx = ctm[0] * x + ctm[2] * y;
    *dy = ctm[1] * x + ctm[3] * y;
}

void GraphicsState::mapTextPoint(double x, double y, double* ux, double* uy) const {
    *ux = textMatrix[0] * x + textMatrix[2] * y + textMatrix[4];
    *uy = textMatrix[1] * x + textMatrix[3] * y + textMatrix[5];
}

void GraphicsState::mapTextVector(double x, double y, double* ux, double* uy) const {
    *ux = textMatrix[0] * x + textMatrix[2] * y;
    *uy = textMatrix[1] * x + textMatrix[3] * y;
}

// Sends the vector (0, fontSize) through both matrices without their offsets and measures the
// result. With an identity text matrix, size 12 and a CTM scale of 2, it becomes (0, 24), length
// 24.
double GraphicsState::deviceFontSize() const {
    double p = textMatrix[2] * fontSize;
    double q = textMatrix[3] * fontSize;
    double u = ctm[0] * p + ctm[2] * q;
    double v = ctm[1] * p + ctm[3] * q;
    return std::sqrt(u * u + v * v);
}

void GraphicsState::concatenateMatrix(double a, double b, double c, double d, double e, double f) {
    // Each new entry needs two old ones, so the old matrix is copied first. Translating by (5, 7)
    // on top of [2 0 0 2 10 20] gives the offsets 5*2 + 10 = 20 and 7*2 + 20 = 34.
    const double m[6] = {ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]};
    ctm[0] = a * m[0] + b * m[2];
    ctm[1] = a * m[1] + b * m[3];
    ctm[2] = c * m[0] + d * m[2];
    ctm[3] = c * m[1] + d * m[3];
    ctm[4] = e * m[0] + f * m[2] + m[4];
    ctm[5] = e * m[1] + f * m[3] + m[5];
}

// (tx, ty) replaces the line start, so a caller with a relative move must add the old start
// itself. The start stays in text space, while curX and curY get the mapped point.
void GraphicsState::moveTextLine(double tx, double ty) {
    lineX = tx;
    lineY = ty;
    mapTextPoint(tx, ty, &curX, &curY);
}

void GraphicsState::advanceText(double dx, double dy) {
    double ux, uy;
    // The current point already contains the matrix offset, so only the vector mapping fits. With
    // text matrix [2 0 0 2 100 50], a dx of 3 adds 6, not 106.
    mapTextVector(dx, dy, &ux, &uy);
    curX += ux;
    curY += uy;
}

void GraphicsState::pathMoveTo(double x, double y) {
    path->moveTo(x, y);
    curX = x;
    curY = y;
}

void GraphicsState::pathLineTo(double x, double y) {
    path->lineTo(x, y);
    curX = x;
    curY = y;
}

void GraphicsState::pathCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    path->curveTo(x1, y1, x2, y2, x3, y3);
    curX = x3;
    curY = y3;
}

void GraphicsState::pathClose() {
    SubpathPoints* last = path->lastSubpath();
    if (!last)
        return;
    // The end point is read after close(), so the current point follows the closed subpath.
    last->close();
    curX = last->getLastX();
    curY = last->getLastY();
}

// A new empty path is installed at once because other methods dereference path unchecked. curX and
// curY keep their values.
void GraphicsState::pathClear() {
    delete path;
    path = new PathShape();
}
