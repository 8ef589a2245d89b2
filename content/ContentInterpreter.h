// Executes the content of one page: reads its content streams as operands
// and operators, keeps the graphics state, resolves named resources (fonts,
// colour spaces, images and forms) and turns every operator into state
// changes and calls of the output device. Nothing is drawn here; the device
// calls are the whole output.
//
// One interpreter per page: construct it (which begins the page on the
// device), call runContent once, delete it (which restores unbalanced saves
// and, unless the device leaves that to the page loop, finishes the page).
// The interpreter owns its graphics-state stack, its resource frames with
// their font sets, and the parser over the content being executed; the
// device and the resource dictionary stay the caller's.
//
// Problems in the content are reported with the content's byte position and
// never stop the page: the operator concerned is skipped. Form XObjects run
// the execution loop recursively, each with its own parser, resource frame
// and saved state, down to a fixed nesting depth.
#pragma once

#include <cstdint>
#include <cstdio>

class ByteString;
class FontCache;
class FontInfo;
class GraphicsState;
class OutputDev;
class PdfDict;
class PdfObject;
class PdfParser;
class Stream;
struct PageBox;

// The class spans several sources, one per family of operators:
// ContentInterpreter.cpp (operator table, execution loop, resources and the
// general graphics state), ContentInterpreterText.cpp (text state and text
// showing), ContentInterpreterPainting.cpp (paths, painting, clipping and
// colours) and ContentInterpreterXObjects.cpp (image and form XObjects,
// inline images).
class ContentInterpreter {
public:
    // pageBox is what the page shows; a non-null cropBox becomes the first
    // clip. resources may be null. Fonts come from fontCache when one is
    // given (it stays the caller's and outlives the interpreter), else each
    // resource level loads its own.
    ContentInterpreter(OutputDev* device, int pageNumber, PdfDict* resources, int dpi,
                       const PageBox& pageBox, const PageBox* cropBox, int rotate,
                       FontCache* fontCache = nullptr);
    ~ContentInterpreter();

    ContentInterpreter(const ContentInterpreter&) = delete;
    ContentInterpreter& operator=(const ContentInterpreter&) = delete;

    // contents: the page's Contents value, dereferenced: a stream or an
    // array of streams.
    void runContent(PdfObject* contents);

    // Operand stack depth; a further operand before an operator is dropped.
    static constexpr int maxOperands = 8;
    // Forms drawn inside forms deeper than this are refused.
    static constexpr int maxFormNesting = 16;
    // Forms drawn on one page beyond this many are refused, so that forms
    // drawing each other many times over cannot run without end.
    static constexpr int maxFormsPerPage = 10000;
    // The device hears flushOutput after this many operators.
    static constexpr int operatorsPerFlush = 200;

    // For tests: the operator table's size and names, in table order.
    static int tableSize();
    static const char* operatorNameAt(int i);

private:
    struct OperatorSpec;
    struct ResourceFrame;
    // mode is the table entry's own parameter: which of the fill and stroke
    // twins, or how a path is painted. Most handlers ignore it.
    typedef void (ContentInterpreter::*OperatorHandler)(PdfObject args[], int numArgs, int mode);

    // The modes the table gives the twin operators. A colour operator sets
    // the fill or the stroke colour (fillTarget or strokeTarget), and with
    // numbersOnly stops at the first operand that is not a number; a
    // painting operator closes, fills (by the even-odd rule with
    // paintEvenOdd) and strokes as its flags say.
    enum ColorMode { fillTarget = 0, strokeTarget = 1, numbersOnly = 2 };
    enum PaintMode { paintClose = 1, paintFill = 2, paintEvenOdd = 4, paintStroke = 8 };
    // Set by W and W*, used and reset when the next path ends.
    enum ClipMode { clipNone = 0, clipNonZero = 1, clipEvenOdd = 2 };

    static const OperatorSpec operators[];
    static const int operatorCount;

    void pushResources(PdfDict* resources);
    void popResources();

    static FILE* sourceFileOf(PdfObject* contents);
    void runOperators(FILE* file);
    void executeOperator(PdfObject* cmd, PdfObject args[], int numArgs);
    struct OperatorIndex;
    static const OperatorSpec* findOperator(const char* name);
    static bool operandMatches(PdfObject* arg, int kind);
    int64_t currentPosition();

    FontInfo* findFontResource(const char* tag);
    bool findXObjectResource(const char* name, PdfObject* out);
    bool findColorSpaceResource(const char* name, PdfObject* out);

    void showString(ByteString* s);
    void showCompositeString(ByteString* s, double fs, double th, double tc, double tw, double rx,
                             double ry);
    void moveToNextLine();
    void clipToRectangle(double x1, double y1, double x2, double y2);
    void finishPath();
    void setColor(const double components[4], int target);
    void drawImageXObject(Stream* str, bool inlineImage);
    void drawFormXObject(PdfObject* form);
    bool readFormNumbers(PdfDict* dict, const char* key, double* values, int count, bool required);
    void readInlineImage();
    Stream* inlineImageStream(PdfObject* dict, bool atEnd);
    void skipInlineImageData();

    // Handlers, one per operator family; the table gives each its mode.
    // General graphics state and the execution loop.
    void opSave(PdfObject args[], int numArgs, int mode);
    void opRestore(PdfObject args[], int numArgs, int mode);
    void opConcat(PdfObject args[], int numArgs, int mode);
    void opSetDash(PdfObject args[], int numArgs, int mode);
    void opSetFlatness(PdfObject args[], int numArgs, int mode);
    void opSetLineJoin(PdfObject args[], int numArgs, int mode);
    void opSetLineCap(PdfObject args[], int numArgs, int mode);
    void opSetMiterLimit(PdfObject args[], int numArgs, int mode);
    void opSetLineWidth(PdfObject args[], int numArgs, int mode);
    void opBeginIgnoreUndefined(PdfObject args[], int numArgs, int mode);
    void opEndIgnoreUndefined(PdfObject args[], int numArgs, int mode);
    void opIgnore(PdfObject args[], int numArgs, int mode);
    // Text.
    void opBeginText(PdfObject args[], int numArgs, int mode);
    void opSetCharSpacing(PdfObject args[], int numArgs, int mode);
    void opSetWordSpacing(PdfObject args[], int numArgs, int mode);
    void opSetHorizontalScaling(PdfObject args[], int numArgs, int mode);
    void opSetLeading(PdfObject args[], int numArgs, int mode);
    void opSetRise(PdfObject args[], int numArgs, int mode);
    void opSetRenderMode(PdfObject args[], int numArgs, int mode);
    void opSetFont(PdfObject args[], int numArgs, int mode);
    void opMoveText(PdfObject args[], int numArgs, int mode);
    void opMoveTextSetLeading(PdfObject args[], int numArgs, int mode);
    void opSetTextMatrix(PdfObject args[], int numArgs, int mode);
    void opNextLine(PdfObject args[], int numArgs, int mode);
    void opShowText(PdfObject args[], int numArgs, int mode);
    void opMoveShowText(PdfObject args[], int numArgs, int mode);
    void opMoveSetShowText(PdfObject args[], int numArgs, int mode);
    void opShowSpaceText(PdfObject args[], int numArgs, int mode);
    void opSetCharWidth(PdfObject args[], int numArgs, int mode);
    void opSetCacheDevice(PdfObject args[], int numArgs, int mode);
    // Paths and colours.
    void opMoveTo(PdfObject args[], int numArgs, int mode);
    void opLineTo(PdfObject args[], int numArgs, int mode);
    void opCurveTo(PdfObject args[], int numArgs, int mode);
    void opCurveTo1(PdfObject args[], int numArgs, int mode);
    void opCurveTo2(PdfObject args[], int numArgs, int mode);
    void opRectangle(PdfObject args[], int numArgs, int mode);
    void opClosePath(PdfObject args[], int numArgs, int mode);
    void opPaintPath(PdfObject args[], int numArgs, int mode);
    void opEndPath(PdfObject args[], int numArgs, int mode);
    void opClip(PdfObject args[], int numArgs, int mode);
    void opSetDeviceColor(PdfObject args[], int numArgs, int mode);
    void opSetColorSpace(PdfObject args[], int numArgs, int mode);
    void opSetColor(PdfObject args[], int numArgs, int mode);
    // XObjects and inline images.
    void opXObject(PdfObject args[], int numArgs, int mode);
    void opBeginImage(PdfObject args[], int numArgs, int mode);
    void opImageData(PdfObject args[], int numArgs, int mode);
    void opEndImage(PdfObject args[], int numArgs, int mode);

    OutputDev* device;
    FontCache* fontCache; // the caller's, or null
    ResourceFrame* resources;
    GraphicsState* state;
    bool fontPending;
    int clipMode;
    int ignoreUndefinedDepth;
    PdfParser* parser;
    // The file under the content being executed: an inline image cut off by
    // the end of the content reads from an empty region of it.
    FILE* contentFile;
    // The state a form being drawn was entered with (null on the page
    // itself): the form's Q stops there, and its end restores down to it.
    GraphicsState* formFloor;
    int formNesting;
    int formsDrawn;
};
