// Everything the content operators change: the transformation from user
// space to the device (CTM), colours and their colour spaces, line
// parameters, the text state, the current font and the path being built.
// States form the q/Q stack through the saved link: pushSaved() hands back a
// copy that points at this state, popSaved() deletes the top and hands back
// the one below.
//
// A state owns its two colour spaces, its dash array, its path and the saved
// state below it (deleting the top deletes the whole stack). The font is
// only pointed at: the interpreter's font sets own it and all states share
// it. Colours are stored already converted to RGB.
//
// The current point (curX, curY) is one pair shared by paths and text: path
// construction leaves it at the last point, every text move at the new text
// position. Text positions are in user space, after the text matrix and
// before the CTM.
#pragma once

#include "content/PathShape.h"
#include "content/RgbColor.h"

class ColorSpaceInfo;
class FontInfo;

class GraphicsState {
public:
    // The CTM maps the page box at the given resolution onto the device,
    // turned by the rotation (90, 180 or 270; anything else counts as 0);
    // with topDown, device y grows downwards from the top edge.
    GraphicsState(int dpi, double x1, double y1, double x2, double y2, int rotate, bool topDown);
    ~GraphicsState();

    GraphicsState(const GraphicsState&) = delete;
    GraphicsState& operator=(const GraphicsState&) = delete;

    // q: a deep copy (font shared) whose saved link is this state.
    GraphicsState* pushSaved();
    // Q: deletes this state and returns the saved one; with nothing saved,
    // returns this state unchanged.
    GraphicsState* popSaved();
    bool hasSaved() const { return saved != nullptr; }

    const double* getCTM() const { return ctm; }
    double getPageX1() const { return pageX1; }
    double getPageY1() const { return pageY1; }
    double getPageX2() const { return pageX2; }
    double getPageY2() const { return pageY2; }
    // Whole numbers of device units.
    double getPageWidth() const { return pageWidth; }
    double getPageHeight() const { return pageHeight; }

    ColorSpaceInfo* getFillColorSpace() const { return fillColorSpace; }
    ColorSpaceInfo* getStrokeColorSpace() const { return strokeColorSpace; }
    const RgbColor* getFillColor() const { return &fillColor; }
    const RgbColor* getStrokeColor() const { return &strokeColor; }

    double getLineWidth() const { return lineWidth; }
    // The dash array stays owned by the state; count 0 means solid.
    void getLineDash(const double** dash, int* count, double* phase) const;
    int getFlatness() const { return flatness; }
    int getLineJoin() const { return lineJoin; }
    int getLineCap() const { return lineCap; }
    double getMiterLimit() const { return miterLimit; }

    FontInfo* getFont() const { return font; }
    double getFontSize() const { return fontSize; }
    const double* getTextMatrix() const { return textMatrix; }
    double getCharSpacing() const { return charSpacing; }
    double getWordSpacing() const { return wordSpacing; }
    // A factor: 1 is 100 %.
    double getHorizontalScaling() const { return horizontalScaling; }
    double getLeading() const { return leading; }
    double getRise() const { return rise; }
    int getRenderMode() const { return renderMode; }

    PathShape* getPath() const { return path; }
    double getCurX() const { return curX; }
    double getCurY() const { return curY; }
    double getLineX() const { return lineX; }
    double getLineY() const { return lineY; }

    // Both take the space over and delete the one they replace.
    void setFillColorSpace(ColorSpaceInfo* space);
    void setStrokeColorSpace(ColorSpaceInfo* space);
    void setFillGray(double v) { fillColor.setGray(v); }
    void setFillRgb(double r, double g, double b) { fillColor.setRgb(r, g, b); }
    void setFillCmyk(double c, double m, double y, double k) { fillColor.setCmyk(c, m, y, k); }
    void setStrokeGray(double v) { strokeColor.setGray(v); }
    void setStrokeRgb(double r, double g, double b) { strokeColor.setRgb(r, g, b); }
    void setStrokeCmyk(double c, double m, double y, double k) { strokeColor.setCmyk(c, m, y, k); }
    // Four components through the current fill (stroke) colour space.
    void setFillColor(const double components[4]);
    void setStrokeColor(const double components[4]);

    void setLineWidth(double w) { lineWidth = w; }
    // Takes over dash (a checkedAlloc array, or null when count is 0) and
    // frees the previous one.
    void setLineDash(double* dash, int count, double phase);
    void setFlatness(int f) { flatness = f; }
    void setLineJoin(int j) { lineJoin = j; }
    void setLineCap(int c) { lineCap = c; }
    void setMiterLimit(double m) { miterLimit = m; }

    void setFont(FontInfo* f, double size) {
        font = f;
        fontSize = size;
    }
    void setTextMatrix(double a, double b, double c, double d, double e, double f);
    void setCharSpacing(double v) { charSpacing = v; }
    void setWordSpacing(double v) { wordSpacing = v; }
    void setHorizontalScaling(double v) { horizontalScaling = v; }
    void setLeading(double v) { leading = v; }
    void setRise(double v) { rise = v; }
    void setRenderMode(int mode) { renderMode = mode; }

    // User space to device space, through the CTM.
    void mapPoint(double x, double y, double* dx, double* dy) const;
    void mapVector(double x, double y, double* dx, double* dy) const;
    // Text space to user space, through the text matrix.
    void mapTextPoint(double x, double y, double* ux, double* uy) const;
    void mapTextVector(double x, double y, double* ux, double* uy) const;
    // The length on the device of the font size along the text y axis.
    double deviceFontSize() const;
    // CTM := [a b c d e f] x CTM.
    void concatenateMatrix(double a, double b, double c, double d, double e, double f);

    // Starts a text line at (tx, ty) in text space.
    void moveTextLine(double tx, double ty);
    // Moves the text position by a distance in text space.
    void advanceText(double dx) { advanceText(dx, 0); }
    void advanceText(double dx, double dy);

    void pathMoveTo(double x, double y);
    void pathLineTo(double x, double y);
    void pathCurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void pathClose();
    void pathClear();
    bool hasCurrentPoint() const { return path->isMovePending() || path->getSubpathCount() > 0; }
    bool hasSubpaths() const { return path->getSubpathCount() > 0; }

private:
    explicit GraphicsState(const GraphicsState* other);
    void setPageMatrix(double k, double x1, double y1, double x2, double y2, int rotate,
                       bool topDown);

    double ctm[6];
    double pageX1, pageY1, pageX2, pageY2;
    double pageWidth, pageHeight;

    ColorSpaceInfo* fillColorSpace;
    ColorSpaceInfo* strokeColorSpace;
    RgbColor fillColor;
    RgbColor strokeColor;

    double lineWidth = 1;
    double* lineDash = nullptr;
    int lineDashCount = 0;
    double lineDashPhase = 0;
    int flatness = 0;
    int lineJoin = 0;
    int lineCap = 0;
    double miterLimit = 10;

    FontInfo* font = nullptr;
    double fontSize = 0;
    double textMatrix[6] = {1, 0, 0, 1, 0, 0};
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScaling = 1;
    double leading = 0;
    double rise = 0;
    int renderMode = 0;

    PathShape* path;
    double curX = 0;
    double curY = 0;
    double lineX = 0;
    double lineY = 0;

    GraphicsState* saved = nullptr;
};
