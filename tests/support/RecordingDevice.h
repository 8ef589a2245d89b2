// A test device that records every call the interpreter or the document makes
// on it, one entry per call, so that a test can compare the calling order with
// the expected one. An entry is the operation's name, followed for a few
// operations by its telling arguments ("beginPage 3", "drawCharacter A",
// "textShifted -250", "drawText (Hi)", "drawMaskImage 8x2 inline", "addLink
// 72" with the left edge of the link's rectangle).
//
// Base behaviour is kept where it matters: refreshAll fans out through the
// base (so the nine notifications are recorded behind it) and the image
// operations let the base skip inline image data. The graphics state is
// never dereferenced, so any state pointer (even none) may be passed.
#pragma once

#include "content/OutputDev.h"

#include <initializer_list>
#include <string>
#include <vector>

class RecordingDevice : public OutputDev {
public:
    explicit RecordingDevice(int tag = 0, bool characterCalls = true, bool topDown = true);

    std::vector<std::string> calls;
    double lastDefaultMatrix[6] = {0, 0, 0, 0, 0, 0};

    // All calls in order, joined with ", ".
    std::string sequence() const;
    // Only the calls whose operation name is one of `names`, in order,
    // joined with ", ".
    std::string only(std::initializer_list<const char*> names) const;
    // Number of calls of the operation `name`.
    int count(const char* name) const;

    bool usesTopDownCoordinates() override;
    bool wantsCharacterCalls() override;
    int deviceTag() override;
    void setDefaultMatrix(const double m[6]) override;
    void beginPage(int pageNumber, GraphicsState* state) override;
    void finishPage() override;
    void flushOutput() override;
    void addLink(LinkAnnotation* link, DocCatalog* catalog) override;
    void onSave(GraphicsState* state) override;
    void onRestore(GraphicsState* state) override;
    void refreshAll(GraphicsState* state) override;
    void matrixChanged(GraphicsState* state, double a, double b, double c, double d, double e,
                       double f) override;
    void lineDashChanged(GraphicsState* state) override;
    void flatnessChanged(GraphicsState* state) override;
    void lineJoinChanged(GraphicsState* state) override;
    void lineCapChanged(GraphicsState* state) override;
    void miterLimitChanged(GraphicsState* state) override;
    void lineWidthChanged(GraphicsState* state) override;
    void fillColorChanged(GraphicsState* state) override;
    void strokeColorChanged(GraphicsState* state) override;
    void fontChanged(GraphicsState* state) override;
    void textMatrixChanged(GraphicsState* state) override;
    void charSpacingChanged(GraphicsState* state) override;
    void renderModeChanged(GraphicsState* state) override;
    void riseChanged(GraphicsState* state) override;
    void wordSpacingChanged(GraphicsState* state) override;
    void horizontalScalingChanged(GraphicsState* state) override;
    void textPositionChanged(GraphicsState* state) override;
    void textShifted(GraphicsState* state, double amount) override;
    void strokePath(GraphicsState* state) override;
    void fillPath(GraphicsState* state) override;
    void fillPathEvenOdd(GraphicsState* state) override;
    void clipPath(GraphicsState* state) override;
    void clipPathEvenOdd(GraphicsState* state) override;
    void beginText(GraphicsState* state, ByteString* s) override;
    void endText(GraphicsState* state) override;
    void drawCharacter(GraphicsState* state, double x, double y, double dx, double dy,
                       unsigned char code) override;
    void drawText(GraphicsState* state, ByteString* s) override;
    void drawMaskImage(GraphicsState* state, Stream* str, int width, int height, bool invert,
                       bool inlineImage) override;
    void drawColorImage(GraphicsState* state, Stream* str, int width, int height,
                        ImageColorMap* map, bool inlineImage) override;

private:
    void record(const std::string& entry) { calls.push_back(entry); }

    int tag;
    bool characterCalls;
    bool topDown;
};
