// The abstract output device that the content interpreter drives while it
// executes a page. The interpreter never produces output itself: every change
// of the graphics state, every painted path, every shown character and every
// image becomes one call of an operation below, most of them with the current
// graphics state as the first argument. A concrete device overrides what it
// cares about; everything else keeps the base behaviour, which does nothing
// except for the default matrix, the point conversion built on it, the
// refreshAll fan-out and the skipping of inline image data.
//
// The device never owns the graphics state, the streams, the colour maps or
// the links it is handed: they belong to the caller for the duration of the
// call. A device lives across all pages of a run.
//
// Calling order for one page: usesTopDownCoordinates; beginPage,
// setDefaultMatrix, refreshAll; clipPath with the crop rectangle when the page
// has a crop box; the content's calls (flushOutput every 200 operators and at
// the end); onRestore per state left on the save stack; deviceTag, and
// finishPage unless the tag is pageLoopFinishesTag; then the document's page
// loop: addLink per link, finishPage.
//
// The order of the virtual operations is part of the interface: keep new
// operations behind the existing ones.
#pragma once

class ByteString;
class DocCatalog;
class GraphicsState;
class ImageColorMap;
class LinkAnnotation;
class Stream;

class OutputDev {
public:
    // A device answering this tag leaves finishPage to the document's page
    // loop, which calls it after the page's links were handed over.
    static constexpr int pageLoopFinishesTag = 1234;

    OutputDev();
    virtual ~OutputDev();

    OutputDev(const OutputDev&) = delete;
    OutputDev& operator=(const OutputDev&) = delete;

    // True: device y grows downwards (the initial transformation flips y).
    virtual bool usesTopDownCoordinates() = 0;
    // True: text arrives as beginText, one drawCharacter per byte, endText;
    // false: one drawText per string.
    virtual bool wantsCharacterCalls() = 0;
    virtual int deviceTag();

    // Receives the page's initial transformation, user space to device space:
    // x' = a*x + c*y + e, y' = b*x + d*y + f for m = [a b c d e f].
    virtual void setDefaultMatrix(const double m[6]);
    // pageNumber counts from 1.
    virtual void beginPage(int pageNumber, GraphicsState* state);
    virtual void finishPage();
    virtual void flushOutput();
    // A user-space point as integer device coordinates through the default
    // matrix: 0.5 is added and the fraction dropped towards zero.
    virtual void userToDevice(double ux, double uy, int* dx, int* dy);
    virtual void addLink(LinkAnnotation* link, DocCatalog* catalog);

    // onSave: before the state is pushed; onRestore: after it was popped,
    // with the now current state.
    virtual void onSave(GraphicsState* state);
    virtual void onRestore(GraphicsState* state);
    // Sends the nine notifications lineDashChanged .. fontChanged, in slot
    // order, through virtual dispatch.
    virtual void refreshAll(GraphicsState* state);
    // The six numbers are the matrix that was concatenated, not the result.
    virtual void matrixChanged(GraphicsState* state, double a, double b, double c, double d,
                               double e, double f);
    virtual void lineDashChanged(GraphicsState* state);
    virtual void flatnessChanged(GraphicsState* state);
    virtual void lineJoinChanged(GraphicsState* state);
    virtual void lineCapChanged(GraphicsState* state);
    virtual void miterLimitChanged(GraphicsState* state);
    virtual void lineWidthChanged(GraphicsState* state);
    virtual void fillColorChanged(GraphicsState* state);
    virtual void strokeColorChanged(GraphicsState* state);
    virtual void fontChanged(GraphicsState* state);
    virtual void textMatrixChanged(GraphicsState* state);
    virtual void charSpacingChanged(GraphicsState* state);
    virtual void renderModeChanged(GraphicsState* state);
    virtual void riseChanged(GraphicsState* state);
    virtual void wordSpacingChanged(GraphicsState* state);
    virtual void horizontalScalingChanged(GraphicsState* state);
    virtual void textPositionChanged(GraphicsState* state);
    // One call per number of a TJ array, as written (thousandths of text
    // space); the text position has already moved.
    virtual void textShifted(GraphicsState* state, double amount);

    // The path lies in the state; the interpreter clears it afterwards.
    virtual void strokePath(GraphicsState* state);
    virtual void fillPath(GraphicsState* state);
    virtual void fillPathEvenOdd(GraphicsState* state);
    virtual void clipPath(GraphicsState* state);
    virtual void clipPathEvenOdd(GraphicsState* state);

    // Positions and advances are in user space, after the text matrix and
    // before the transformation to the device.
    virtual void beginText(GraphicsState* state, ByteString* s);
    virtual void endText(GraphicsState* state);
    virtual void drawCharacter(GraphicsState* state, double x, double y, double dx, double dy,
                               unsigned char code);
    virtual void drawText(GraphicsState* state, ByteString* s);

    // str delivers the samples. An inline image's data lies in the content
    // stream itself: a device that does not read it must consume it, which
    // the base versions do, so that interpretation goes on behind it.
    virtual void drawMaskImage(GraphicsState* state, Stream* str, int width, int height,
                               bool invert, bool inlineImage);
    virtual void drawColorImage(GraphicsState* state, Stream* str, int width, int height,
                                ImageColorMap* map, bool inlineImage);

    // A character of a composite font, whose codes can be wider than a byte;
    // otherwise as drawCharacter, which the base version calls with the
    // code's low byte.
    virtual void drawCode(GraphicsState* state, double x, double y, double dx, double dy,
                          unsigned code);

    // The matrix last given to setDefaultMatrix (identity before that).
    const double* defaultMatrix() const { return matrix; }

    // Bytes of sample data of an image: rows of whole bytes. Never negative;
    // computed without overflow for any int arguments.
    static long long maskImageByteCount(int width, int height);
    static long long colorImageByteCount(int width, int height, int components, int bits);
    // An image of at least one sample each way, at most maxImagePixels
    // pixels and rows that the sample reader can hold; anything else cannot
    // be a real image, and would make files out of all proportion to the
    // data behind them.
    static bool isPlausibleImageSize(int width, int height, int components);
    static constexpr long long maxImagePixels = 1LL << 28;

protected:
    // Restarts str and discards up to byteCount bytes, stopping early at the
    // end of its data.
    static void skipImageData(Stream* str, long long byteCount);

private:
    double matrix[6];
};
