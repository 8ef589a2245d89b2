/*
 * Supplies the behaviour a device inherits: most operations are empty, so a subclass overrides
 * just what it needs. setDefaultMatrix() stores the matrix that userToDevice() applies before
 * rounding. For inline images the byte-count functions work out how much data the image occupies
 * and skipImageData() consumes it. Their arithmetic saturates, so extreme sizes cannot turn into
 * negative counts.
 */
#include "content/OutputDev.h"

#include "content/ImageColorMap.h"
#include "stream/ImageSampleReader.h"
#include "stream/Stream.h"

#include <climits>
#include <cmath>

namespace {

// trunc(v + 0.5) as an int; values beyond the int range (a hostile page box
// can produce them) stick to its ends, and NaN gives 0.
int roundedDeviceCoordinate(double v) {
    double t = std::trunc(v + 0.5);
    // NaN is the only value unequal to itself. It and the out-of-range values must be dealt with
    // before the cast, because converting them to int is undefined behaviour.
    if (!(t == t))
        return 0;
    if (t >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (t <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(t);
}

// a * b for non-negative factors, stuck at LLONG_MAX instead of overflowing.
long long saturatedProduct(long long a, long long b) {
    // Comparing with the quotient detects an overflow without causing it; the test for 0 protects
    // the division.
    if (a != 0 && b > LLONG_MAX / a)
        return LLONG_MAX;
    return a * b;
}

// Whole bytes of `rows` rows of `bitsPerRow` bits each; 0 for anything that
// is not positive. The stream ends long before a saturated count is reached.
long long rowBytes(long long bitsPerRow, int rows) {
    if (bitsPerRow <= 0 || rows <= 0)
        return 0;
    // The remainder is tested separately because adding 7 to a saturated bit count would overflow.
    // A row of 10 bits takes 1 + 1 = 2 bytes.
    return saturatedProduct(rows, bitsPerRow / 8 + (bitsPerRow % 8 != 0));
}

} // namespace

OutputDev::OutputDev() : matrix{1, 0, 0, 1, 0, 0} {}

OutputDev::~OutputDev() {}

int OutputDev::deviceTag() {
    return 0;
}

void OutputDev::setDefaultMatrix(const double m[6]) {
    for (int i = 0; i < 6; ++i)
        matrix[i] = m[i];
}

void OutputDev::beginPage(int, GraphicsState*) {}
void OutputDev::finishPage() {}
void OutputDev::flushOutput() {}

void OutputDev::userToDevice(double ux, double uy, int* dx, int* dy) {
    *dx = roundedDeviceCoordinate(matrix[0] * ux + matrix[2] * uy + matrix[4]);
    *dy = roundedDeviceCoordinate(matrix[1] * ux + matrix[3] * uy + matrix[5]);
}

void OutputDev::addLink(LinkAnnotation*, DocCatalog*) {}
void OutputDev::onSave(GraphicsState*) {}
void OutputDev::onRestore(GraphicsState*) {}

// Text matrix, spacing, scaling, rise and render mode are not resent here, so a device that tracks
// them cannot rely on this call for them.
void OutputDev::refreshAll(GraphicsState* state) {
    lineDashChanged(state);
    flatnessChanged(state);
    lineJoinChanged(state);
    lineCapChanged(state);
    miterLimitChanged(state);
    lineWidthChanged(state);
    fillColorChanged(state);
    strokeColorChanged(state);
    fontChanged(state);
}

void OutputDev::matrixChanged(GraphicsState*, double, double, double, double, double, double) {}
void OutputDev::lineDashChanged(GraphicsState*) {}
void OutputDev::flatnessChanged(GraphicsState*) {}
void OutputDev::lineJoinChanged(GraphicsState*) {}
void OutputDev::lineCapChanged(GraphicsState*) {}
void OutputDev::miterLimitChanged(GraphicsState*) {}
void OutputDev::lineWidthChanged(GraphicsState*) {}
void OutputDev::fillColorChanged(GraphicsState*) {}
void OutputDev::strokeColorChanged(GraphicsState*) {}
void OutputDev::fontChanged(GraphicsState*) {}
void OutputDev::textMatrixChanged(GraphicsState*) {}
void OutputDev::charSpacingChanged(GraphicsState*) {}
void OutputDev::renderModeChanged(GraphicsState*) {}
void OutputDev::riseChanged(GraphicsState*) {}
void OutputDev::wordSpacingChanged(GraphicsState*) {}
void OutputDev::horizontalScalingChanged(GraphicsState*) {}
void OutputDev::textPositionChanged(GraphicsState*) {}
void OutputDev::textShifted(GraphicsState*, double) {}
void OutputDev::strokePath(GraphicsState*) {}
void OutputDev::fillPath(GraphicsState*) {}
void OutputDev::fillPathEvenOdd(GraphicsState*) {}
void OutputDev::clipPath(GraphicsState*) {}
void OutputDev::clipPathEvenOdd(GraphicsState*) {}
void OutputDev::beginText(GraphicsState*, ByteString*) {}
void OutputDev::endText(GraphicsState*) {}
void OutputDev::drawCharacter(GraphicsState*, double, double, double, double, unsigned char) {}
void OutputDev::drawText(GraphicsState*, ByteString*) {}

void OutputDev::drawCode(GraphicsState* state, double x, double y, double dx, double dy,
                         unsigned code) {
    // Only the low byte survives, so code 0x1234 arrives as 0x34; a device that must tell wide
    // codes apart overrides this method.
    drawCharacter(state, x, y, dx, dy, static_cast<unsigned char>(code & 0xff));
}

void OutputDev::drawMaskImage(GraphicsState*, Stream* str, int width, int height, bool,
                              bool inlineImage) {
    // A mask has one bit per pixel. When the image is not inline, the stream is left untouched.
    if (inlineImage)
        skipImageData(str, maskImageByteCount(width, height));
}

void OutputDev::drawColorImage(GraphicsState*, Stream* str, int width, int height,
                               ImageColorMap* map, bool inlineImage) {
    if (inlineImage)
        skipImageData(str, colorImageByteCount(width, height, map->componentsPerPixel(),
                                               map->bitsPerComponent()));
}

long long OutputDev::maskImageByteCount(int width, int height) {
    return rowBytes(width, height);
}

long long OutputDev::colorImageByteCount(int width, int height, int components, int bits) {
    // saturatedProduct() needs non-negative factors; the height is checked in rowBytes(). For 5 by
    // 2 pixels, 3 components and 4 bits, a row of 60 bits takes 8 bytes and the image 16.
    if (width <= 0 || components <= 0 || bits <= 0)
        return 0;
    return rowBytes(saturatedProduct(saturatedProduct(width, components), bits), height);
}

bool OutputDev::isPlausibleImageSize(int width, int height, int components) {
    if (width <= 0 || height <= 0 || components <= 0)
        return false;
    // Widening first keeps the product of two ints exact in 64 bits. The limit is inclusive: 16384
    // by 16384 is exactly 2^28 pixels and passes.
    return static_cast<long long>(width) * height <= maxImagePixels &&
           static_cast<long long>(width) * components <= ImageSampleReader::maxRowValues;
}

void OutputDev::skipImageData(Stream* str, long long byteCount) {
    str->restart();
    uint8_t scratch[4096];
    for (long long left = byteCount; left > 0;) {
        int asked = left < static_cast<long long>(sizeof scratch)
                        ? static_cast<int>(left)
                        : static_cast<int>(sizeof scratch);
        // A short read counts as the end of the data. For 10000 bytes the requests are 4096, 4096
        // and 1808.
        if (str->read(scratch, asked) < asked)
            break;
        left -= asked;
    }
}
