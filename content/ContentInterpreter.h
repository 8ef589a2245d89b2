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

class ContentInterpreter {
public:
    // The page box (x1, y1, x2, y2) is what the page shows; with hasCropBox
    // the crop rectangle (cx1, cy1, cx2, cy2) becomes the first clip.
    // resources may be null. Fonts come from fontCache when one is given
    // (it stays the caller's and outlives the interpreter), else each
    // resource level loads its own.
    ContentInterpreter(OutputDev* device, int pageNumber, PdfDict* resources, int dpi, double x1,
                       double y1, double x2, double y2, bool hasCropBox, double cx1, double cy1,
                       double cx2, double cy2, int rotate, FontCache* fontCache = nullptr);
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
    typedef void (ContentInterpreter::*OperatorHandler)(PdfObject args[], int numArgs);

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
    void moveToNextLine();
    void paintPath(bool close, int fillRule, bool stroke);
    void finishPath();
    void setColorSpace(PdfObject* nameArg, bool fill);
    void setColorComponents(PdfObject args[], int numArgs, bool fill, bool numbersOnly);
    void drawImageXObject(Stream* str, bool inlineImage);
    void drawFormXObject(PdfObject* form);
    bool readFormNumbers(PdfDict* dict, const char* key, double* values, int count, bool required);
    void readInlineImage();
    Stream* inlineImageStream(PdfObject* dict, bool atEnd);
    void skipInlineImageData();

    // Handlers, one per operator family.
    void opMoveSetShowText(PdfObject args[], int numArgs);
    void opMoveShowText(PdfObject args[], int numArgs);
    void opFillStroke(PdfObject args[], int numArgs);
    void opEOFillStroke(PdfObject args[], int numArgs);
    void opBeginImage(PdfObject args[], int numArgs);
    void opBeginText(PdfObject args[], int numArgs);
    void opBeginIgnoreUndefined(PdfObject args[], int numArgs);
    void opSetStrokeColorSpace(PdfObject args[], int numArgs);
    void opXObject(PdfObject args[], int numArgs);
    void opEndImage(PdfObject args[], int numArgs);
    void opEndIgnoreUndefined(PdfObject args[], int numArgs);
    void opImageData(PdfObject args[], int numArgs);
    void opSetStrokeGray(PdfObject args[], int numArgs);
    void opSetLineCap(PdfObject args[], int numArgs);
    void opSetStrokeCmyk(PdfObject args[], int numArgs);
    void opSetMiterLimit(PdfObject args[], int numArgs);
    void opRestore(PdfObject args[], int numArgs);
    void opSetStrokeRgb(PdfObject args[], int numArgs);
    void opStroke(PdfObject args[], int numArgs);
    void opSetStrokeColor(PdfObject args[], int numArgs);
    void opSetStrokeColorN(PdfObject args[], int numArgs);
    void opNextLine(PdfObject args[], int numArgs);
    void opMoveTextSetLeading(PdfObject args[], int numArgs);
    void opShowSpaceText(PdfObject args[], int numArgs);
    void opSetLeading(PdfObject args[], int numArgs);
    void opSetCharSpacing(PdfObject args[], int numArgs);
    void opMoveText(PdfObject args[], int numArgs);
    void opSetFont(PdfObject args[], int numArgs);
    void opShowText(PdfObject args[], int numArgs);
    void opSetTextMatrix(PdfObject args[], int numArgs);
    void opSetRenderMode(PdfObject args[], int numArgs);
    void opSetRise(PdfObject args[], int numArgs);
    void opSetWordSpacing(PdfObject args[], int numArgs);
    void opSetHorizontalScaling(PdfObject args[], int numArgs);
    void opClip(PdfObject args[], int numArgs);
    void opEOClip(PdfObject args[], int numArgs);
    void opCloseFillStroke(PdfObject args[], int numArgs);
    void opCloseEOFillStroke(PdfObject args[], int numArgs);
    void opCurveTo(PdfObject args[], int numArgs);
    void opConcat(PdfObject args[], int numArgs);
    void opSetFillColorSpace(PdfObject args[], int numArgs);
    void opSetDash(PdfObject args[], int numArgs);
    void opSetCharWidth(PdfObject args[], int numArgs);
    void opSetCacheDevice(PdfObject args[], int numArgs);
    void opFill(PdfObject args[], int numArgs);
    void opEOFill(PdfObject args[], int numArgs);
    void opSetFillGray(PdfObject args[], int numArgs);
    void opClosePath(PdfObject args[], int numArgs);
    void opSetFlatness(PdfObject args[], int numArgs);
    void opSetLineJoin(PdfObject args[], int numArgs);
    void opSetFillCmyk(PdfObject args[], int numArgs);
    void opLineTo(PdfObject args[], int numArgs);
    void opMoveTo(PdfObject args[], int numArgs);
    void opEndPath(PdfObject args[], int numArgs);
    void opSave(PdfObject args[], int numArgs);
    void opRectangle(PdfObject args[], int numArgs);
    void opSetFillRgb(PdfObject args[], int numArgs);
    void opCloseStroke(PdfObject args[], int numArgs);
    void opSetFillColor(PdfObject args[], int numArgs);
    void opSetFillColorN(PdfObject args[], int numArgs);
    void opCurveTo1(PdfObject args[], int numArgs);
    void opSetLineWidth(PdfObject args[], int numArgs);
    void opCurveTo2(PdfObject args[], int numArgs);
    void opIgnore(PdfObject args[], int numArgs);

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
