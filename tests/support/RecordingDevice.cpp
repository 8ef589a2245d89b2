/*
 * Turns calls on an output device into text entries, appended in the order they arrive. The
 * overrides build an entry with the small text helpers and record it; the three question methods
 * then return values fixed at construction, while the default matrix, the full refresh and the two
 * image operations go on to the base class. The query methods read the list without changing it,
 * so a test may ask between calls. Nothing here empties the list, so entries add up until the test
 * clears it.
 */
#include "support/RecordingDevice.h"

#include "base/ByteString.h"
#include "pdf/LinkAnnotation.h"

#include <cstdio>
#include <cstring>

namespace {

// Without a space find gives npos and substr returns the whole entry, so "endText" is its own
// name, while "beginPage 3" gives "beginPage".
std::string operationName(const std::string& entry) {
    return entry.substr(0, entry.find(' '));
}

// %g drops trailing zeros and keeps six significant digits, so -250.0 reads "-250" and 0.5 reads
// "0.5"; expected texts must be written that way.
std::string numberText(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The length is passed along so that zero bytes inside the string are kept. A null string and an
// empty one both read "()".
std::string stringText(const ByteString* s) {
    if (!s)
        return "()";
    return "(" + std::string(s->cString(), s->getLength()) + ")";
}

std::string imageText(const char* name, int width, int height, bool inlineImage) {
    return std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height) +
           (inlineImage ? " inline" : "");
}

} // namespace

RecordingDevice::RecordingDevice(int tag, bool characterCalls, bool topDown)
    : tag(tag), characterCalls(characterCalls), topDown(topDown) {}

std::string RecordingDevice::sequence() const {
    std::string out;
    for (const std::string& entry : calls)
        out += (out.empty() ? "" : ", ") + entry;
    return out;
}

// The order is that of the calls, not of names.
std::string RecordingDevice::only(std::initializer_list<const char*> names) const {
    std::string out;
    for (const std::string& entry : calls) {
        std::string name = operationName(entry);
        for (const char* wanted : names) {
            if (name == wanted) {
                out += (out.empty() ? "" : ", ") + entry;
                // Stops at the first match, so a name listed twice does not add the entry twice.
                break;
            }
        }
    }
    return out;
}

int RecordingDevice::count(const char* name) const {
    int n = 0;
    for (const std::string& entry : calls)
        n += operationName(entry) == name;
    return n;
}

// Questions are recorded like operations, so they also appear in the full sequence; a test that
// does not care about them can pick names with only.
bool RecordingDevice::usesTopDownCoordinates() {
    record("usesTopDownCoordinates");
    return topDown;
}

bool RecordingDevice::wantsCharacterCalls() {
    record("wantsCharacterCalls");
    return characterCalls;
}

int RecordingDevice::deviceTag() {
    record("deviceTag");
    return tag;
}

void RecordingDevice::setDefaultMatrix(const double m[6]) {
    record("setDefaultMatrix");
    // The size comes from the member array, six doubles; m is a pointer here despite its [6], so
    // sizeof m would copy too little. A later call overwrites the matrix kept.
    std::memcpy(lastDefaultMatrix, m, sizeof lastDefaultMatrix);
    OutputDev::setDefaultMatrix(m);
}

void RecordingDevice::beginPage(int pageNumber, GraphicsState*) {
    record("beginPage " + std::to_string(pageNumber));
}

void RecordingDevice::finishPage() {
    record("finishPage");
}
void RecordingDevice::flushOutput() {
    record("flushOutput");
}
// The link by the left edge of its rectangle, which tells the links of a
// test apart.
void RecordingDevice::addLink(LinkAnnotation* link, DocCatalog*) {
    double x1, y1, x2, y2, border;
    // bounds fills five values, of which only x1 is used. The cast cuts the fraction off, so links
    // at 72.2 and 72.9 would both read "addLink 72".
    link->bounds(&x1, &y1, &x2, &y2, &border);
    record("addLink " + std::to_string(static_cast<int>(x1)));
}
void RecordingDevice::onSave(GraphicsState*) {
    record("onSave");
}
void RecordingDevice::onRestore(GraphicsState*) {
    record("onRestore");
}

void RecordingDevice::refreshAll(GraphicsState* state) {
    // Recorded before the base is called, because the base calls back into the overrides below and
    // their entries must follow this one.
    record("refreshAll");
    OutputDev::refreshAll(state);
}

void RecordingDevice::matrixChanged(GraphicsState*, double a, double b, double c, double d,
                                    double e, double f) {
    // The six numbers stand in parameter order, so a plain scaling by 2 reads "matrixChanged 2 0 0
    // 2 0 0".
    record("matrixChanged " + numberText(a) + " " + numberText(b) + " " + numberText(c) + " " +
           numberText(d) + " " + numberText(e) + " " + numberText(f));
}

// This and the notifications down to textPositionChanged record a bare name: a test can see that a
// value was announced and when, but not what it was.
void RecordingDevice::lineDashChanged(GraphicsState*) {
    record("lineDashChanged");
}
void RecordingDevice::flatnessChanged(GraphicsState*) {
    record("flatnessChanged");
}
void RecordingDevice::lineJoinChanged(GraphicsState*) {
    record("lineJoinChanged");
}
void RecordingDevice::lineCapChanged(GraphicsState*) {
    record("lineCapChanged");
}
void RecordingDevice::miterLimitChanged(GraphicsState*) {
    record("miterLimitChanged");
}
void RecordingDevice::lineWidthChanged(GraphicsState*) {
    record("lineWidthChanged");
}
void RecordingDevice::fillColorChanged(GraphicsState*) {
    record("fillColorChanged");
}
void RecordingDevice::strokeColorChanged(GraphicsState*) {
    record("strokeColorChanged");
}
void RecordingDevice::fontChanged(GraphicsState*) {
    record("fontChanged");
}
void RecordingDevice::textMatrixChanged(GraphicsState*) {
    record("textMatrixChanged");
}
void RecordingDevice::charSpacingChanged(GraphicsState*) {
    record("charSpacingChanged");
}
void RecordingDevice::renderModeChanged(GraphicsState*) {
    record("renderModeChanged");
}
void RecordingDevice::riseChanged(GraphicsState*) {
    record("riseChanged");
}
void RecordingDevice::wordSpacingChanged(GraphicsState*) {
    record("wordSpacingChanged");
}
void RecordingDevice::horizontalScalingChanged(GraphicsState*) {
    record("horizontalScalingChanged");
}
void RecordingDevice::textPositionChanged(GraphicsState*) {
    record("textPositionChanged");
}

void RecordingDevice::textShifted(GraphicsState*, double amount) {
    record("textShifted " + numberText(amount));
}

void RecordingDevice::strokePath(GraphicsState*) {
    record("strokePath");
}
void RecordingDevice::fillPath(GraphicsState*) {
    record("fillPath");
}
void RecordingDevice::fillPathEvenOdd(GraphicsState*) {
    record("fillPathEvenOdd");
}
void RecordingDevice::clipPath(GraphicsState*) {
    record("clipPath");
}
void RecordingDevice::clipPathEvenOdd(GraphicsState*) {
    record("clipPathEvenOdd");
}

void RecordingDevice::beginText(GraphicsState*, ByteString* s) {
    record("beginText " + stringText(s));
}

void RecordingDevice::endText(GraphicsState*) {
    record("endText");
}

void RecordingDevice::drawCharacter(GraphicsState*, double, double, double, double,
                                    unsigned char code) {
    // The position and advance are left out. The code is written as one raw byte, so 65 gives
    // "drawCharacter A".
    record("drawCharacter " + std::string(1, static_cast<char>(code)));
}

void RecordingDevice::drawText(GraphicsState*, ByteString* s) {
    record("drawText " + stringText(s));
}

void RecordingDevice::drawMaskImage(GraphicsState* state, Stream* str, int width, int height,
                                    bool invert, bool inlineImage) {
    // Recorded first, so the entry is there whatever the base then does with the stream. The
    // invert flag is not part of the entry; it is only passed on.
    record(imageText("drawMaskImage", width, height, inlineImage));
    OutputDev::drawMaskImage(state, str, width, height, invert, inlineImage);
}

void RecordingDevice::drawColorImage(GraphicsState* state, Stream* str, int width, int height,
                                     ImageColorMap* map, bool inlineImage) {
    // The colour map is handed to the base but leaves no trace in the entry.
    record(imageText("drawColorImage", width, height, inlineImage));
    OutputDev::drawColorImage(state, str, width, height, map, inlineImage);
}
