#include "content/ContentInterpreter.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "content/ColorSpaceInfo.h"
#include "content/GraphicsState.h"
#include "content/ImageColorMap.h"
#include "content/OutputDev.h"
#include "fonts/FontInfo.h"
#include "fonts/FontResources.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfLexer.h"
#include "pdf/PdfObject.h"
#include "pdf/PdfParser.h"
#include "stream/FileStream.h"
#include "stream/SubStream.h"

#include <cstring>

namespace {

// What an operand position accepts; the codes are stored in the table.
enum OperandKind {
    argBool = 0,
    argInt = 1,
    argNum = 2,
    argString = 3,
    argName = 4,
    argArray = 5,
    argProps = 6, // a dictionary or a name
    argColor = 7, // a number or a name (pattern operands)
    argNone = 8,  // filler behind the last operand
};

enum ClipMode { clipNone = 0, clipNonZero = 1, clipEvenOdd = 2 };
enum FillRule { noFill = 0, fillNonZero = 1, fillEvenOdd = 2 };

// A number operand as an int, saturating instead of overflowing.
int truncatedInt(double v) {
    if (!(v > -2147483648.0))
        return v != v ? 0 : -2147483647 - 1;
    if (v >= 2147483647.0)
        return 2147483647;
    return static_cast<int>(v);
}

} // namespace

struct ContentInterpreter::OperatorSpec {
    char name[4];
    // n >= 0: exactly n operands; -n: at most n.
    int operandCount;
    int operandKinds[maxOperands];
    OperatorHandler handler;
};

// One level of named resources: the page's, or a form's being drawn.
struct ContentInterpreter::ResourceFrame {
    FontResources* fonts = nullptr;
    PdfObject xObjects;
    PdfObject colorSpaces;
    ResourceFrame* next = nullptr;
};

#define NONE8                                                                                      \
    { argNone, argNone, argNone, argNone, argNone, argNone, argNone, argNone }
#define NUM1                                                                                       \
    { argNum, argNone, argNone, argNone, argNone, argNone, argNone, argNone }
#define NUM2                                                                                       \
    { argNum, argNum, argNone, argNone, argNone, argNone, argNone, argNone }
#define NUM3                                                                                       \
    { argNum, argNum, argNum, argNone, argNone, argNone, argNone, argNone }
#define NUM4                                                                                       \
    { argNum, argNum, argNum, argNum, argNone, argNone, argNone, argNone }
#define NUM6                                                                                       \
    { argNum, argNum, argNum, argNum, argNum, argNum, argNone, argNone }
#define ONE(kind)                                                                                  \
    { kind, argNone, argNone, argNone, argNone, argNone, argNone, argNone }

// Sorted by the bytes of the names: findOperator searches it by halves.
const ContentInterpreter::OperatorSpec ContentInterpreter::operators[] = {
    {"\"",
     3,
     {argNum, argNum, argString, argNone, argNone, argNone, argNone, argNone},
     &ContentInterpreter::opMoveSetShowText},
    {"'", 1, ONE(argString), &ContentInterpreter::opMoveShowText},
    {"B", 0, NONE8, &ContentInterpreter::opFillStroke},
    {"B*", 0, NONE8, &ContentInterpreter::opEOFillStroke},
    {"BDC",
     2,
     {argName, argProps, argNone, argNone, argNone, argNone, argNone, argNone},
     &ContentInterpreter::opIgnore},
    {"BI", 0, NONE8, &ContentInterpreter::opBeginImage},
    {"BMC", 1, ONE(argName), &ContentInterpreter::opIgnore},
    {"BT", 0, NONE8, &ContentInterpreter::opBeginText},
    {"BX", 0, NONE8, &ContentInterpreter::opBeginIgnoreUndefined},
    {"CS", 1, ONE(argName), &ContentInterpreter::opSetStrokeColorSpace},
    {"DP",
     2,
     {argName, argProps, argNone, argNone, argNone, argNone, argNone, argNone},
     &ContentInterpreter::opIgnore},
    {"Do", 1, ONE(argName), &ContentInterpreter::opXObject},
    {"EI", 0, NONE8, &ContentInterpreter::opEndImage},
    {"EMC", 0, NONE8, &ContentInterpreter::opIgnore},
    {"ET", 0, NONE8, &ContentInterpreter::opIgnore},
    {"EX", 0, NONE8, &ContentInterpreter::opEndIgnoreUndefined},
    {"F", 0, NONE8, &ContentInterpreter::opFill},
    {"G", 1, NUM1, &ContentInterpreter::opSetStrokeGray},
    {"ID", 0, NONE8, &ContentInterpreter::opImageData},
    {"J", 1, ONE(argInt), &ContentInterpreter::opSetLineCap},
    {"K", 4, NUM4, &ContentInterpreter::opSetStrokeCmyk},
    {"M", 1, NUM1, &ContentInterpreter::opSetMiterLimit},
    {"MP", 1, ONE(argName), &ContentInterpreter::opIgnore},
    {"Q", 0, NONE8, &ContentInterpreter::opRestore},
    {"RG", 3, NUM3, &ContentInterpreter::opSetStrokeRgb},
    {"S", 0, NONE8, &ContentInterpreter::opStroke},
    {"SC", -4, NUM4, &ContentInterpreter::opSetStrokeColor},
    {"SCN",
     -5,
     {argColor, argColor, argColor, argColor, argColor, argNone, argNone, argNone},
     &ContentInterpreter::opSetStrokeColorN},
    {"T*", 0, NONE8, &ContentInterpreter::opNextLine},
    {"TD", 2, NUM2, &ContentInterpreter::opMoveTextSetLeading},
    {"TJ", 1, ONE(argArray), &ContentInterpreter::opShowSpaceText},
    {"TL", 1, NUM1, &ContentInterpreter::opSetLeading},
    {"Tc", 1, NUM1, &ContentInterpreter::opSetCharSpacing},
    {"Td", 2, NUM2, &ContentInterpreter::opMoveText},
    {"Tf",
     2,
     {argName, argNum, argNone, argNone, argNone, argNone, argNone, argNone},
     &ContentInterpreter::opSetFont},
    {"Tj", 1, ONE(argString), &ContentInterpreter::opShowText},
    {"Tm", 6, NUM6, &ContentInterpreter::opSetTextMatrix},
    {"Tr", 1, ONE(argInt), &ContentInterpreter::opSetRenderMode},
    {"Ts", 1, NUM1, &ContentInterpreter::opSetRise},
    {"Tw", 1, NUM1, &ContentInterpreter::opSetWordSpacing},
    {"Tz", 1, NUM1, &ContentInterpreter::opSetHorizontalScaling},
    {"W", 0, NONE8, &ContentInterpreter::opClip},
    {"W*", 0, NONE8, &ContentInterpreter::opEOClip},
    {"b", 0, NONE8, &ContentInterpreter::opCloseFillStroke},
    {"b*", 0, NONE8, &ContentInterpreter::opCloseEOFillStroke},
    {"c", 6, NUM6, &ContentInterpreter::opCurveTo},
    {"cm", 6, NUM6, &ContentInterpreter::opConcat},
    {"cs", 1, ONE(argName), &ContentInterpreter::opSetFillColorSpace},
    {"d",
     2,
     {argArray, argNum, argNone, argNone, argNone, argNone, argNone, argNone},
     &ContentInterpreter::opSetDash},
    {"d0", 2, NUM2, &ContentInterpreter::opSetCharWidth},
    {"d1", 6, NUM6, &ContentInterpreter::opSetCacheDevice},
    {"f", 0, NONE8, &ContentInterpreter::opFill},
    {"f*", 0, NONE8, &ContentInterpreter::opEOFill},
    {"g", 1, NUM1, &ContentInterpreter::opSetFillGray},
    {"gs", 1, ONE(argName), &ContentInterpreter::opIgnore},
    {"h", 0, NONE8, &ContentInterpreter::opClosePath},
    {"i", 1, NUM1, &ContentInterpreter::opSetFlatness},
    {"j", 1, ONE(argInt), &ContentInterpreter::opSetLineJoin},
    {"k", 4, NUM4, &ContentInterpreter::opSetFillCmyk},
    {"l", 2, NUM2, &ContentInterpreter::opLineTo},
    {"m", 2, NUM2, &ContentInterpreter::opMoveTo},
    {"n", 0, NONE8, &ContentInterpreter::opEndPath},
    {"q", 0, NONE8, &ContentInterpreter::opSave},
    {"re", 4, NUM4, &ContentInterpreter::opRectangle},
    {"rg", 3, NUM3, &ContentInterpreter::opSetFillRgb},
    {"ri", 1, ONE(argName), &ContentInterpreter::opIgnore},
    {"s", 0, NONE8, &ContentInterpreter::opCloseStroke},
    {"sc", -4, NUM4, &ContentInterpreter::opSetFillColor},
    {"scn",
     -5,
     {argColor, argColor, argColor, argColor, argColor, argNone, argNone, argNone},
     &ContentInterpreter::opSetFillColorN},
    {"sh", 1, ONE(argName), &ContentInterpreter::opIgnore},
    {"v", 4, NUM4, &ContentInterpreter::opCurveTo1},
    {"w", 1, NUM1, &ContentInterpreter::opSetLineWidth},
    {"y", 4, NUM4, &ContentInterpreter::opCurveTo2},
};

#undef NONE8
#undef NUM1
#undef NUM2
#undef NUM3
#undef NUM4
#undef NUM6
#undef ONE

const int ContentInterpreter::operatorCount = sizeof(operators) / sizeof(operators[0]);

int ContentInterpreter::tableSize() {
    return operatorCount;
}

const char* ContentInterpreter::operatorNameAt(int i) {
    return operators[i].name;
}

// ---------------------------------------------------------------------------
// Page set-up and teardown

ContentInterpreter::ContentInterpreter(OutputDev* dev, int pageNumber, PdfDict* pageResources,
                                       int dpi, double x1, double y1, double x2, double y2,
                                       bool hasCropBox, double cx1, double cy1, double cx2,
                                       double cy2, int rotate)
    : device(dev), resources(nullptr), state(nullptr), fontPending(false), clipMode(clipNone),
      ignoreUndefinedDepth(0), parser(nullptr), contentFile(nullptr), formFloor(nullptr),
      formNesting(0), formsDrawn(0) {
    pushResources(pageResources);
    state = new GraphicsState(dpi, x1, y1, x2, y2, rotate, device->usesTopDownCoordinates());
    device->beginPage(pageNumber, state);
    device->setDefaultMatrix(state->getCTM());
    device->refreshAll(state);
    if (hasCropBox) {
        state->pathMoveTo(cx1, cy1);
        state->pathLineTo(cx2, cy1);
        state->pathLineTo(cx2, cy2);
        state->pathLineTo(cx1, cy2);
        state->pathClose();
        device->clipPath(state);
        state->pathClear();
    }
}

ContentInterpreter::~ContentInterpreter() {
    while (state->hasSaved()) {
        state = state->popSaved();
        device->onRestore(state);
    }
    if (device->deviceTag() != OutputDev::pageLoopFinishesTag)
        device->finishPage();
    while (resources)
        popResources();
    delete state;
}

// A frame reads the level's Font, XObject and ColorSpace entries; without a
// resource dictionary it holds none of them.
void ContentInterpreter::pushResources(PdfDict* dict) {
    ResourceFrame* frame = new ResourceFrame();
    frame->next = resources;
    resources = frame;
    if (!dict) {
        frame->xObjects.setNull();
        frame->colorSpaces.setNull();
        return;
    }
    PdfObject fonts;
    dict->value("Font", &fonts);
    if (fonts.isDict())
        frame->fonts = new FontResources(fonts.dictValue());
    fonts.clear();
    dict->value("XObject", &frame->xObjects);
    dict->value("ColorSpace", &frame->colorSpaces);
}

void ContentInterpreter::popResources() {
    ResourceFrame* frame = resources;
    resources = frame->next;
    delete frame->fonts;
    frame->xObjects.clear();
    frame->colorSpaces.clear();
    delete frame;
}

// ---------------------------------------------------------------------------
// The execution loop

void ContentInterpreter::runContent(PdfObject* contents) {
    if (contents->isArray()) {
        for (int i = 0; i < contents->arrayCount(); ++i) {
            PdfObject item;
            bool isStream = contents->arrayItem(i, &item)->isStream();
            item.clear();
            if (!isStream) {
                reportError(-1, "Weird page contents");
                return;
            }
        }
    } else if (!contents->isStream()) {
        reportError(-1, "Weird page contents");
        return;
    }
    parser = new PdfParser(new PdfLexer(contents));
    runOperators(sourceFileOf(contents));
}

// The file that a stream, or the first stream of an array, reads from.
FILE* ContentInterpreter::sourceFileOf(PdfObject* contents) {
    if (contents->isStream())
        return contents->streamGetSourceFile();
    PdfObject first;
    contents->arrayItem(0, &first);
    FILE* file = first.isStream() ? first.streamGetSourceFile() : nullptr;
    first.clear();
    return file;
}

void ContentInterpreter::runOperators(FILE* file) {
    PdfObject args[maxOperands];
    int numArgs = 0;
    int sinceFlush = 0;
    FILE* outerFile = contentFile;
    contentFile = file;

    PdfObject obj;
    parser->readObject(&obj);
    while (!obj.isEnd()) {
        if (obj.isCommand()) {
            executeOperator(&obj, args, numArgs);
            obj.clear();
            for (int i = 0; i < numArgs; ++i)
                args[i].clear();
            numArgs = 0;
            if (++sinceFlush == operatorsPerFlush) {
                device->flushOutput();
                sinceFlush = 0;
            }
        } else if (numArgs == maxOperands) {
            reportError(currentPosition(), "Too many args in content stream");
            obj.clear();
        } else {
            args[numArgs++] = std::move(obj);
        }
        parser->readObject(&obj);
    }
    obj.clear();
    if (numArgs > 0) {
        reportError(currentPosition(), "Leftover args in content stream");
        for (int i = 0; i < numArgs; ++i)
            args[i].clear();
    }
    if (sinceFlush > 0)
        device->flushOutput();
    delete parser;
    parser = nullptr;
    contentFile = outerFile;
}

const ContentInterpreter::OperatorSpec* ContentInterpreter::findOperator(const char* name) {
    int low = 0;
    int high = operatorCount - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        int order = strcmp(name, operators[mid].name);
        if (order == 0)
            return &operators[mid];
        if (order < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return nullptr;
}

bool ContentInterpreter::operandMatches(PdfObject* arg, int kind) {
    switch (kind) {
    case argBool:
        return arg->isBool();
    case argInt:
        return arg->isInt();
    case argNum:
        return arg->isNumber();
    case argString:
        return arg->isString();
    case argName:
        return arg->isName();
    case argArray:
        return arg->isArray();
    case argProps:
        return arg->isDict() || arg->isName();
    case argColor:
        return arg->isNumber() || arg->isName();
    default:
        return false;
    }
}

void ContentInterpreter::executeOperator(PdfObject* cmd, PdfObject args[], int numArgs) {
    const char* name = cmd->commandText();
    const OperatorSpec* op = findOperator(name);
    if (!op) {
        if (ignoreUndefinedDepth == 0)
            reportError(currentPosition(), "Unknown operator '%s'", name);
        return;
    }
    if (op->operandCount < 0) {
        if (numArgs > -op->operandCount) {
            reportError(currentPosition(), "Too many (%d) args to '%s' operator", numArgs, name);
            return;
        }
    } else if (numArgs != op->operandCount) {
        reportError(currentPosition(), "Wrong number (%d) of args to '%s' operator", numArgs, name);
        return;
    }
    for (int i = 0; i < numArgs; ++i) {
        if (!operandMatches(&args[i], op->operandKinds[i])) {
            reportError(currentPosition(), "Arg #%d to '%s' operator is wrong type (%s)", i, name,
                        args[i].kindName());
            return;
        }
    }
    (this->*op->handler)(args, numArgs);
}

int64_t ContentInterpreter::currentPosition() {
    return parser ? parser->position() : -1;
}

// ---------------------------------------------------------------------------
// Resources: each lookup walks the frames from the innermost outwards.

FontInfo* ContentInterpreter::findFontResource(const char* tag) {
    for (ResourceFrame* frame = resources; frame; frame = frame->next) {
        if (frame->fonts) {
            FontInfo* font = frame->fonts->findFont(tag);
            if (font)
                return font;
        }
    }
    reportError(currentPosition(), "unknown font tag '%s'", tag);
    return nullptr;
}

bool ContentInterpreter::findXObjectResource(const char* name, PdfObject* out) {
    for (ResourceFrame* frame = resources; frame; frame = frame->next) {
        if (frame->xObjects.isDict()) {
            frame->xObjects.dictLookup(name, out);
            if (!out->isNull())
                return true;
            out->clear();
        }
    }
    return false;
}

bool ContentInterpreter::findColorSpaceResource(const char* name, PdfObject* out) {
    for (ResourceFrame* frame = resources; frame; frame = frame->next) {
        if (frame->colorSpaces.isDict()) {
            frame->colorSpaces.dictLookup(name, out);
            if (!out->isNull())
                return true;
            out->clear();
        }
    }
    out->setNull();
    return false;
}

// ---------------------------------------------------------------------------
// Graphics state

void ContentInterpreter::opSave(PdfObject*, int) {
    device->onSave(state);
    state = state->pushSaved();
}

// Inside a form a Q never pops the state the form was entered with: the
// states below belong to the caller.
void ContentInterpreter::opRestore(PdfObject*, int) {
    if (state != formFloor)
        state = state->popSaved();
    device->onRestore(state);
}

void ContentInterpreter::opConcat(PdfObject args[], int) {
    double m[6];
    for (int i = 0; i < 6; ++i)
        m[i] = args[i].numberValue();
    state->concatenateMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    device->matrixChanged(state, m[0], m[1], m[2], m[3], m[4], m[5]);
    fontPending = true;
}

// Elements that are not numbers count as 0.
void ContentInterpreter::opSetDash(PdfObject args[], int) {
    int count = args[0].arrayCount();
    double* dash = nullptr;
    if (count > 0) {
        dash = static_cast<double*>(checkedAlloc(static_cast<size_t>(count) * sizeof(double)));
        for (int i = 0; i < count; ++i) {
            PdfObject item;
            args[0].arrayItem(i, &item);
            dash[i] = item.isNumber() ? item.numberValue() : 0;
            item.clear();
        }
    }
    state->setLineDash(dash, count, args[1].numberValue());
    device->lineDashChanged(state);
}

void ContentInterpreter::opSetFlatness(PdfObject args[], int) {
    state->setFlatness(truncatedInt(args[0].numberValue()));
    device->flatnessChanged(state);
}

void ContentInterpreter::opSetLineJoin(PdfObject args[], int) {
    state->setLineJoin(args[0].intValue());
    device->lineJoinChanged(state);
}

void ContentInterpreter::opSetLineCap(PdfObject args[], int) {
    state->setLineCap(args[0].intValue());
    device->lineCapChanged(state);
}

void ContentInterpreter::opSetMiterLimit(PdfObject args[], int) {
    state->setMiterLimit(args[0].numberValue());
    device->miterLimitChanged(state);
}

void ContentInterpreter::opSetLineWidth(PdfObject args[], int) {
    state->setLineWidth(args[0].numberValue());
    device->lineWidthChanged(state);
}

void ContentInterpreter::opIgnore(PdfObject*, int) {}

// ---------------------------------------------------------------------------
// Colours

void ContentInterpreter::opSetFillGray(PdfObject args[], int) {
    state->setFillColorSpace(new ColorSpaceInfo(ColorSpaceInfo::grayModel));
    state->setFillGray(args[0].numberValue());
    device->fillColorChanged(state);
}

void ContentInterpreter::opSetStrokeGray(PdfObject args[], int) {
    state->setStrokeColorSpace(new ColorSpaceInfo(ColorSpaceInfo::grayModel));
    state->setStrokeGray(args[0].numberValue());
    device->strokeColorChanged(state);
}

void ContentInterpreter::opSetFillCmyk(PdfObject args[], int) {
    state->setFillColorSpace(new ColorSpaceInfo(ColorSpaceInfo::cmykModel));
    state->setFillCmyk(args[0].numberValue(), args[1].numberValue(), args[2].numberValue(),
                       args[3].numberValue());
    device->fillColorChanged(state);
}

void ContentInterpreter::opSetStrokeCmyk(PdfObject args[], int) {
    state->setStrokeColorSpace(new ColorSpaceInfo(ColorSpaceInfo::cmykModel));
    state->setStrokeCmyk(args[0].numberValue(), args[1].numberValue(), args[2].numberValue(),
                         args[3].numberValue());
    device->strokeColorChanged(state);
}

void ContentInterpreter::opSetFillRgb(PdfObject args[], int) {
    state->setFillColorSpace(new ColorSpaceInfo(ColorSpaceInfo::rgbModel));
    state->setFillRgb(args[0].numberValue(), args[1].numberValue(), args[2].numberValue());
    device->fillColorChanged(state);
}

void ContentInterpreter::opSetStrokeRgb(PdfObject args[], int) {
    state->setStrokeColorSpace(new ColorSpaceInfo(ColorSpaceInfo::rgbModel));
    state->setStrokeRgb(args[0].numberValue(), args[1].numberValue(), args[2].numberValue());
    device->strokeColorChanged(state);
}

// A name found in no ColorSpace resource is read as a colour space itself,
// so /DeviceRGB and its kin work without resources. Whether the space was
// understood or not, the colour starts over at all components 0.
void ContentInterpreter::setColorSpace(PdfObject* nameArg, bool fill) {
    PdfObject found;
    findColorSpaceResource(nameArg->nameText(), &found);
    ColorSpaceInfo* space = new ColorSpaceInfo(found.isNull() ? nameArg : &found);
    found.clear();
    if (space->isValid()) {
        if (fill)
            state->setFillColorSpace(space);
        else
            state->setStrokeColorSpace(space);
    } else {
        delete space;
        reportError(currentPosition(), "Bad colorspace");
    }
    const double zero[4] = {0, 0, 0, 0};
    if (fill) {
        state->setFillColor(zero);
        device->fillColorChanged(state);
    } else {
        state->setStrokeColor(zero);
        device->strokeColorChanged(state);
    }
}

void ContentInterpreter::opSetFillColorSpace(PdfObject args[], int) {
    setColorSpace(&args[0], true);
}

void ContentInterpreter::opSetStrokeColorSpace(PdfObject args[], int) {
    setColorSpace(&args[0], false);
}

// Up to four components, the rest 0; with numbersOnly the components stop
// at the first operand that is not a number (a pattern name).
void ContentInterpreter::setColorComponents(PdfObject args[], int numArgs, bool fill,
                                            bool numbersOnly) {
    double c[4] = {0, 0, 0, 0};
    for (int i = 0; i < numArgs && i < 4; ++i) {
        if (numbersOnly && !args[i].isNumber())
            break;
        c[i] = args[i].numberValue();
    }
    if (fill) {
        state->setFillColor(c);
        device->fillColorChanged(state);
    } else {
        state->setStrokeColor(c);
        device->strokeColorChanged(state);
    }
}

void ContentInterpreter::opSetFillColor(PdfObject args[], int numArgs) {
    setColorComponents(args, numArgs, true, false);
}

void ContentInterpreter::opSetStrokeColor(PdfObject args[], int numArgs) {
    setColorComponents(args, numArgs, false, false);
}

void ContentInterpreter::opSetFillColorN(PdfObject args[], int numArgs) {
    setColorComponents(args, numArgs, true, true);
}

void ContentInterpreter::opSetStrokeColorN(PdfObject args[], int numArgs) {
    setColorComponents(args, numArgs, false, true);
}

// ---------------------------------------------------------------------------
// Paths

void ContentInterpreter::opMoveTo(PdfObject args[], int) {
    state->pathMoveTo(args[0].numberValue(), args[1].numberValue());
}

void ContentInterpreter::opLineTo(PdfObject args[], int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in lineto");
        return;
    }
    state->pathLineTo(args[0].numberValue(), args[1].numberValue());
}

void ContentInterpreter::opCurveTo(PdfObject args[], int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in curveto");
        return;
    }
    state->pathCurveTo(args[0].numberValue(), args[1].numberValue(), args[2].numberValue(),
                       args[3].numberValue(), args[4].numberValue(), args[5].numberValue());
}

void ContentInterpreter::opCurveTo1(PdfObject args[], int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in curveto1");
        return;
    }
    state->pathCurveTo(state->getCurX(), state->getCurY(), args[0].numberValue(),
                       args[1].numberValue(), args[2].numberValue(), args[3].numberValue());
}

void ContentInterpreter::opCurveTo2(PdfObject args[], int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in curveto2");
        return;
    }
    double x3 = args[2].numberValue();
    double y3 = args[3].numberValue();
    state->pathCurveTo(args[0].numberValue(), args[1].numberValue(), x3, y3, x3, y3);
}

void ContentInterpreter::opRectangle(PdfObject args[], int) {
    double x = args[0].numberValue();
    double y = args[1].numberValue();
    double w = args[2].numberValue();
    double h = args[3].numberValue();
    state->pathMoveTo(x, y);
    state->pathLineTo(x + w, y);
    state->pathLineTo(x + w, y + h);
    state->pathLineTo(x, y + h);
    state->pathClose();
}

void ContentInterpreter::opClosePath(PdfObject*, int) {
    if (!state->hasSubpaths()) {
        reportError(currentPosition(), "No current point in closepath");
        return;
    }
    state->pathClose();
}

// Without a current point nothing happens at all: the path and a pending
// clip stay as they are. A lone moveto paints nothing but still ends the
// path.
void ContentInterpreter::paintPath(bool close, int fillRule, bool stroke) {
    if (!state->hasCurrentPoint())
        return;
    if (state->hasSubpaths()) {
        if (close)
            state->pathClose();
        if (fillRule == fillNonZero)
            device->fillPath(state);
        else if (fillRule == fillEvenOdd)
            device->fillPathEvenOdd(state);
        if (stroke)
            device->strokePath(state);
    }
    finishPath();
}

void ContentInterpreter::finishPath() {
    if (state->hasSubpaths()) {
        if (clipMode == clipNonZero)
            device->clipPath(state);
        else if (clipMode == clipEvenOdd)
            device->clipPathEvenOdd(state);
    }
    clipMode = clipNone;
    state->pathClear();
}

void ContentInterpreter::opEndPath(PdfObject*, int) {
    finishPath();
}

void ContentInterpreter::opStroke(PdfObject*, int) {
    paintPath(false, noFill, true);
}

void ContentInterpreter::opCloseStroke(PdfObject*, int) {
    paintPath(true, noFill, true);
}

void ContentInterpreter::opFill(PdfObject*, int) {
    paintPath(false, fillNonZero, false);
}

void ContentInterpreter::opEOFill(PdfObject*, int) {
    paintPath(false, fillEvenOdd, false);
}

void ContentInterpreter::opFillStroke(PdfObject*, int) {
    paintPath(false, fillNonZero, true);
}

void ContentInterpreter::opEOFillStroke(PdfObject*, int) {
    paintPath(false, fillEvenOdd, true);
}

void ContentInterpreter::opCloseFillStroke(PdfObject*, int) {
    paintPath(true, fillNonZero, true);
}

void ContentInterpreter::opCloseEOFillStroke(PdfObject*, int) {
    paintPath(true, fillEvenOdd, true);
}

void ContentInterpreter::opClip(PdfObject*, int) {
    clipMode = clipNonZero;
}

void ContentInterpreter::opEOClip(PdfObject*, int) {
    clipMode = clipEvenOdd;
}

// ---------------------------------------------------------------------------
// Text state and positioning

void ContentInterpreter::opBeginText(PdfObject*, int) {
    state->setTextMatrix(1, 0, 0, 1, 0, 0);
    state->moveTextLine(0, 0);
    device->textMatrixChanged(state);
    device->textPositionChanged(state);
    fontPending = true;
}

void ContentInterpreter::opSetCharSpacing(PdfObject args[], int) {
    state->setCharSpacing(args[0].numberValue());
    device->charSpacingChanged(state);
}

void ContentInterpreter::opSetWordSpacing(PdfObject args[], int) {
    state->setWordSpacing(args[0].numberValue());
    device->wordSpacingChanged(state);
}

void ContentInterpreter::opSetHorizontalScaling(PdfObject args[], int) {
    state->setHorizontalScaling(args[0].numberValue() * 0.01);
    device->horizontalScalingChanged(state);
}

void ContentInterpreter::opSetLeading(PdfObject args[], int) {
    state->setLeading(args[0].numberValue());
}

void ContentInterpreter::opSetRise(PdfObject args[], int) {
    state->setRise(args[0].numberValue());
    device->riseChanged(state);
}

void ContentInterpreter::opSetRenderMode(PdfObject args[], int) {
    state->setRenderMode(args[0].intValue());
    device->renderModeChanged(state);
}

// A tag that no frame knows leaves the font as it was.
void ContentInterpreter::opSetFont(PdfObject args[], int) {
    FontInfo* font = findFontResource(args[0].nameText());
    if (!font)
        return;
    state->setFont(font, args[1].numberValue());
    fontPending = true;
}

void ContentInterpreter::opMoveText(PdfObject args[], int) {
    state->moveTextLine(state->getLineX() + args[0].numberValue(),
                        state->getLineY() + args[1].numberValue());
    device->textPositionChanged(state);
}

void ContentInterpreter::opMoveTextSetLeading(PdfObject args[], int numArgs) {
    state->setLeading(-args[1].numberValue());
    opMoveText(args, numArgs);
}

void ContentInterpreter::opSetTextMatrix(PdfObject args[], int) {
    state->setTextMatrix(args[0].numberValue(), args[1].numberValue(), args[2].numberValue(),
                         args[3].numberValue(), args[4].numberValue(), args[5].numberValue());
    state->moveTextLine(0, 0);
    device->textMatrixChanged(state);
    device->textPositionChanged(state);
    fontPending = true;
}

void ContentInterpreter::moveToNextLine() {
    state->moveTextLine(state->getLineX(), state->getLineY() - state->getLeading());
}

void ContentInterpreter::opNextLine(PdfObject*, int) {
    moveToNextLine();
    device->textPositionChanged(state);
}

// ---------------------------------------------------------------------------
// Text showing

void ContentInterpreter::opShowText(PdfObject args[], int) {
    if (!state->getFont()) {
        reportError(currentPosition(), "No font in show");
        return;
    }
    showString(args[0].stringValue());
}

void ContentInterpreter::opMoveShowText(PdfObject args[], int) {
    if (!state->getFont()) {
        reportError(currentPosition(), "No font in move/show");
        return;
    }
    moveToNextLine();
    device->textPositionChanged(state);
    showString(args[0].stringValue());
}

void ContentInterpreter::opMoveSetShowText(PdfObject args[], int) {
    if (!state->getFont()) {
        reportError(currentPosition(), "No font in move/set/show");
        return;
    }
    state->setWordSpacing(args[0].numberValue());
    state->setCharSpacing(args[1].numberValue());
    moveToNextLine();
    device->wordSpacingChanged(state);
    device->charSpacingChanged(state);
    device->textPositionChanged(state);
    showString(args[2].stringValue());
}

// A number moves the text position back by thousandths of the font size
// along the text x axis; the device hears the number as written.
void ContentInterpreter::opShowSpaceText(PdfObject args[], int) {
    if (!state->getFont()) {
        reportError(currentPosition(), "No font in show/space");
        return;
    }
    PdfObject* array = &args[0];
    for (int i = 0; i < array->arrayCount(); ++i) {
        PdfObject item;
        array->arrayItem(i, &item);
        if (item.isNumber()) {
            double v = item.numberValue();
            state->advanceText(-v * 0.001 * state->getFontSize());
            device->textShifted(state, v);
        } else if (item.isString()) {
            showString(item.stringValue());
        } else {
            reportError(currentPosition(), "Element of show/space array must be number or string");
        }
        item.clear();
    }
}

// Positions and advances are in user space. Character and word spacing are
// added unscaled; only the glyph width follows the horizontal scaling.
void ContentInterpreter::showString(ByteString* s) {
    if (fontPending) {
        device->fontChanged(state);
        fontPending = false;
    }
    FontInfo* font = state->getFont();
    double fs = state->getFontSize();
    double th = state->getHorizontalScaling();
    double tc = state->getCharSpacing();
    double tw = state->getWordSpacing();
    double rx, ry;
    state->mapTextVector(0, state->getRise(), &rx, &ry);
    int n = s->getLength();

    if (device->wantsCharacterCalls()) {
        device->beginText(state, s);
        for (int i = 0; i < n; ++i) {
            unsigned char code = static_cast<unsigned char>(s->byteAt(i));
            double dx = tc + fs * th * font->widthOf(code);
            if (code == 32)
                dx += tw;
            double tdx, tdy;
            state->mapTextVector(dx, 0, &tdx, &tdy);
            device->drawCharacter(state, state->getCurX() + rx, state->getCurY() + ry, tdx, tdy,
                                  code);
            state->advanceText(dx);
        }
        device->endText(state);
    } else {
        device->drawText(state, s);
        double widths = 0;
        int spaces = 0;
        for (int i = 0; i < n; ++i) {
            unsigned char code = static_cast<unsigned char>(s->byteAt(i));
            widths += font->widthOf(code);
            if (code == 32)
                ++spaces;
        }
        state->advanceText(fs * th * widths + tc * n + tw * spaces);
    }
}

void ContentInterpreter::opSetCharWidth(PdfObject*, int) {
    reportError(currentPosition(), "Encountered 'd0' operator in content stream");
}

void ContentInterpreter::opSetCacheDevice(PdfObject*, int) {
    reportError(currentPosition(), "Encountered 'd1' operator in content stream");
}

// ---------------------------------------------------------------------------
// Undefined-operator sections and stray inline-image operators

void ContentInterpreter::opBeginIgnoreUndefined(PdfObject*, int) {
    ++ignoreUndefinedDepth;
}

void ContentInterpreter::opEndIgnoreUndefined(PdfObject*, int) {
    if (ignoreUndefinedDepth > 0)
        --ignoreUndefinedDepth;
}

void ContentInterpreter::opEndImage(PdfObject*, int) {
    reportError(currentPosition(), "Internal: got 'EI' operator");
}

void ContentInterpreter::opImageData(PdfObject*, int) {
    reportError(currentPosition(), "Internal: got 'ID' operator");
}

// ---------------------------------------------------------------------------
// XObjects

void ContentInterpreter::opXObject(PdfObject args[], int) {
    const char* name = args[0].nameText();
    PdfObject obj;
    if (!findXObjectResource(name, &obj)) {
        reportError(currentPosition(), "XObject '%s' is unknown", name);
        return;
    }
    if (!obj.isStream()) {
        reportError(currentPosition(), "XObject '%s' is wrong type", name);
        obj.clear();
        return;
    }
    PdfObject subtype;
    PdfDict* dict = obj.streamGetDict();
    if (dict)
        dict->value("Subtype", &subtype);
    else
        subtype.setNull();
    if (subtype.hasName("Image"))
        drawImageXObject(obj.streamValue(), false);
    else if (subtype.hasName("Form"))
        drawFormXObject(&obj);
    else if (subtype.isName())
        reportError(currentPosition(), "Unknown XObject subtype '%s'", subtype.nameText());
    else
        reportError(currentPosition(), "XObject subtype is missing or wrong type");
    subtype.clear();
    obj.clear();
}

namespace {

// An image key under its full name, or under its abbreviation when the full
// name is absent; null when neither is there.
PdfObject* imageEntry(PdfDict* dict, const char* full, const char* abbreviation, PdfObject* out) {
    if (!dict)
        return out->setNull();
    dict->value(full, out);
    if (out->isNull())
        dict->value(abbreviation, out);
    return out;
}

} // namespace

void ContentInterpreter::drawImageXObject(Stream* str, bool inlineImage) {
    PdfDict* dict = str->getStreamDict();
    PdfObject widthObj, heightObj, maskObj, bitsObj, decodeObj, spaceObj;
    imageEntry(dict, "Width", "W", &widthObj);
    imageEntry(dict, "Height", "H", &heightObj);
    imageEntry(dict, "ImageMask", "IM", &maskObj);
    imageEntry(dict, "BitsPerComponent", "BPC", &bitsObj);
    imageEntry(dict, "Decode", "D", &decodeObj);
    bool ok = widthObj.isInt() && heightObj.isInt() && (maskObj.isBool() || maskObj.isNull()) &&
              bitsObj.isInt();
    if (ok && maskObj.isBool() && maskObj.boolValue()) {
        bool invert = false;
        if (bitsObj.intValue() != 1 ||
            !OutputDev::isPlausibleImageSize(widthObj.intValue(), heightObj.intValue(), 1)) {
            ok = false;
        } else if (decodeObj.isArray()) {
            PdfObject first;
            decodeObj.arrayItem(0, &first);
            invert = first.isInt() && first.intValue() == 1;
            first.clear();
        } else if (!decodeObj.isNull()) {
            ok = false;
        }
        if (ok)
            device->drawMaskImage(state, str, widthObj.intValue(), heightObj.intValue(), invert,
                                  inlineImage);
    } else if (ok) {
        imageEntry(dict, "ColorSpace", "CS", &spaceObj);
        if (spaceObj.isName()) {
            PdfObject found;
            if (findColorSpaceResource(spaceObj.nameText(), &found)) {
                spaceObj.clear();
                spaceObj = std::move(found);
            } else {
                found.clear();
            }
        }
        ColorSpaceInfo* space = new ColorSpaceInfo(&spaceObj);
        if (!space->isValid()) {
            delete space;
            ok = false;
        } else {
            ImageColorMap* map = new ImageColorMap(bitsObj.intValue(), &decodeObj, space);
            if (map->isValid() &&
                OutputDev::isPlausibleImageSize(widthObj.intValue(), heightObj.intValue(),
                                                map->componentsPerPixel()))
                device->drawColorImage(state, str, widthObj.intValue(), heightObj.intValue(), map,
                                       inlineImage);
            else
                ok = false;
            delete map;
        }
    }
    if (!ok)
        reportError(currentPosition(), "Bad image parameters");
    widthObj.clear();
    heightObj.clear();
    maskObj.clear();
    bitsObj.clear();
    decodeObj.clear();
    spaceObj.clear();
}

// Reads `count` numbers from an array entry of the form into values. An
// absent entry keeps the defaults unless it is required; an entry that is
// not an array, or holds too few numbers, fails.
bool ContentInterpreter::readFormNumbers(PdfDict* dict, const char* key, double* values, int count,
                                         bool required) {
    PdfObject array;
    if (dict)
        dict->value(key, &array);
    else
        array.setNull();
    bool ok = array.isNull() ? !required : array.isArray() && array.arrayCount() >= count;
    for (int i = 0; ok && array.isArray() && i < count; ++i) {
        PdfObject item;
        array.arrayItem(i, &item);
        ok = item.isNumber();
        if (ok)
            values[i] = item.numberValue();
        item.clear();
    }
    array.clear();
    return ok;
}

void ContentInterpreter::drawFormXObject(PdfObject* form) {
    if (formNesting >= maxFormNesting) {
        reportError(currentPosition(), "Form XObjects nested too deeply");
        return;
    }
    if (formsDrawn >= maxFormsPerPage) {
        reportError(currentPosition(), "Too many form XObjects on one page");
        return;
    }
    PdfDict* dict = form->streamGetDict();
    PdfObject obj;
    if (dict)
        dict->value("FormType", &obj);
    if (!obj.isInt() || obj.intValue() != 1)
        reportError(currentPosition(), "Unknown form type");
    obj.clear();

    // Without a Matrix the form is drawn in the user space it is called in.
    double m[6] = {1, 0, 0, 1, 0, 0};
    if (!readFormNumbers(dict, "Matrix", m, 6, false)) {
        reportError(currentPosition(), "Bad form matrix");
        return;
    }
    double box[4] = {0, 0, 0, 0};
    if (!readFormNumbers(dict, "BBox", box, 4, true)) {
        reportError(currentPosition(), "Bad form bounding box");
        return;
    }

    PdfObject formResources;
    if (dict)
        dict->value("Resources", &formResources);
    pushResources(formResources.isDict() ? formResources.dictValue() : nullptr);
    formResources.clear();

    device->onSave(state);
    state = state->pushSaved();
    state->concatenateMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    device->matrixChanged(state, m[0], m[1], m[2], m[3], m[4], m[5]);

    state->pathMoveTo(box[0], box[1]);
    state->pathLineTo(box[2], box[1]);
    state->pathLineTo(box[2], box[3]);
    state->pathLineTo(box[0], box[3]);
    state->pathClose();
    device->clipPath(state);
    state->pathClear();

    PdfParser* pageParser = parser;
    GraphicsState* callerFloor = formFloor;
    formFloor = state;
    ++formNesting;
    ++formsDrawn;
    parser = new PdfParser(new PdfLexer(form));
    runOperators(sourceFileOf(form));
    --formNesting;
    parser = pageParser;

    // States the form left saved may hold its fonts, which go with its
    // resource frame: none of them outlives the form.
    while (state != formFloor) {
        state = state->popSaved();
        device->onRestore(state);
    }
    formFloor = callerFloor;
    state = state->popSaved();
    device->onRestore(state);
    popResources();
}

// ---------------------------------------------------------------------------
// Inline images: BI, key-value pairs, ID, the data, EI

void ContentInterpreter::opBeginImage(PdfObject*, int) {
    readInlineImage();
}

void ContentInterpreter::readInlineImage() {
    PdfObject dict;
    dict.setNewDict();
    PdfObject obj;
    parser->readObject(&obj);
    while (!obj.hasCommand("ID") && !obj.isEnd()) {
        if (!obj.isName()) {
            reportError(currentPosition(), "Inline image dictionary key must be a name object");
            obj.clear();
        } else {
            char* key = copyCString(obj.nameText());
            obj.clear();
            parser->readObject(&obj);
            if (obj.isEnd() || obj.isError()) {
                checkedFree(key);
                break;
            }
            dict.dictInsert(key, &obj);
        }
        parser->readObject(&obj);
    }
    bool atEnd = obj.isEnd();
    if (atEnd)
        reportError(currentPosition(), "End of file in inline image");
    obj.clear();

    Stream* str = inlineImageStream(&dict, atEnd);
    dict.clear();
    if (str) {
        drawImageXObject(str, true);
        delete str;
    }
    skipInlineImageData();
}

// The data lies in the content stream itself, right behind ID; at the end of
// the content it is an empty region of the same file. Either way the
// dictionary's filters apply.
Stream* ContentInterpreter::inlineImageStream(PdfObject* dict, bool atEnd) {
    Stream* content = atEnd ? nullptr : parser->currentStream();
    PdfObject own;
    dict->duplicate(&own);
    Stream* base;
    if (content)
        base = new SubStream(content, &own);
    else if (contentFile)
        base = new FileStream(contentFile, 0, 0, &own);
    else {
        own.clear();
        return nullptr;
    }
    return base->applyFilters(dict);
}

void ContentInterpreter::skipInlineImageData() {
    Stream* content = parser->currentStream();
    if (!content)
        return;
    int previous = 0;
    for (int c = content->getNextChar(); c >= 0; c = content->getNextChar()) {
        if (previous == 'E' && c == 'I')
            return;
        previous = c;
    }
}
