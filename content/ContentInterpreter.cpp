/*
 * Executes the operators of PDF page content and drives an output device with them. runContent
 * checks the contents and builds the parser, and runOperators gathers operands until a command
 * arrives. executeOperator then finds the command's row in the operators table, checks the
 * operands against it and calls the handler. Handlers that set a drawing parameter change the
 * graphics state first and then tell the device. The parser, the current state and the stack of
 * resource frames are members shared by these steps. The constructor begins the page on the
 * device, so it comes before any content, and the destructor unwinds what the content left open.
 */
#include "content/ContentInterpreter.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "content/GraphicsState.h"
#include "content/OutputDev.h"
#include "fonts/FontResources.h"
#include "pdf/InheritableAttributes.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfLexer.h"
#include "pdf/PdfObject.h"
#include "pdf/PdfParser.h"

#include <cstring>
#include <memory>
#include <utility>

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

// A number operand as an int, saturating instead of overflowing.
int truncatedInt(double v) {
    // Written as a negation so that NaN enters here too and becomes 0. Anything else that gets in,
    // such as -3e9, becomes the lowest int, spelled as a subtraction because 2147483648 does not
    // fit an int literal.
    if (!(v > -2147483648.0))
        return v != v ? 0 : -2147483647 - 1;
    if (v >= 2147483647.0)
        return 2147483647;
    // In range by now, so the cast is defined; it cuts towards zero, 2.9 to 2 and -2.9 to -2.
    return static_cast<int>(v);
}

} // namespace

struct ContentInterpreter::OperatorSpec {
    // Room for three bytes and the terminating zero, the longest name packedName can pack.
    char name[4];
    // n >= 0: exactly n operands; -n: at most n.
    int operandCount;
    // One kind per operand position, in the order the operands are written. For a negative
    // operandCount the kinds cover the largest number allowed.
    int operandKinds[maxOperands];
    OperatorHandler handler;
    // Handed to the handler: a ColorMode or PaintMode, or 0.
    int mode;
};

// One level of named resources: the page's, or a form's being drawn.
struct ContentInterpreter::ResourceFrame {
    // Null when the level has no Font dictionary, so findFontResource tests it before use.
    std::unique_ptr<FontResources> fonts;
    PdfObject xObjects;
    PdfObject colorSpaces;
    // The enclosing level, searched when this one lacks a name; null for the outermost.
    ResourceFrame* next = nullptr;
};

// These macros spell out all eight positions because C++ fills a short initialiser with 0, and 0
// is argBool, not argNone.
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
#define TWO(kind0, kind1)                                                                          \
    { kind0, kind1, argNone, argNone, argNone, argNone, argNone, argNone }
#define COLOR5                                                                                     \
    { argColor, argColor, argColor, argColor, argColor, argNone, argNone, argNone }

// Keeps the handler column of the table short.
typedef ContentInterpreter CI;

// Sorted by the bytes of the names: findOperator finds the operators of one
// first byte side by side.
const ContentInterpreter::OperatorSpec ContentInterpreter::operators[] = {
    {"\"",
     3,
     {argNum, argNum, argString, argNone, argNone, argNone, argNone, argNone},
     &CI::opMoveSetShowText,
     0},
    {"'", 1, ONE(argString), &CI::opMoveShowText, 0},
    {"B", 0, NONE8, &CI::opPaintPath, paintFill | paintStroke},
    {"B*", 0, NONE8, &CI::opPaintPath, paintFill | paintEvenOdd | paintStroke},
    {"BDC", 2, TWO(argName, argProps), &CI::opIgnore, 0},
    {"BI", 0, NONE8, &CI::opBeginImage, 0},
    {"BMC", 1, ONE(argName), &CI::opIgnore, 0},
    {"BT", 0, NONE8, &CI::opBeginText, 0},
    {"BX", 0, NONE8, &CI::opBeginIgnoreUndefined, 0},
    {"CS", 1, ONE(argName), &CI::opSetColorSpace, strokeTarget},
    {"DP", 2, TWO(argName, argProps), &CI::opIgnore, 0},
    {"Do", 1, ONE(argName), &CI::opXObject, 0},
    {"EI", 0, NONE8, &CI::opEndImage, 0},
    {"EMC", 0, NONE8, &CI::opIgnore, 0},
    {"ET", 0, NONE8, &CI::opIgnore, 0},
    {"EX", 0, NONE8, &CI::opEndIgnoreUndefined, 0},
    {"F", 0, NONE8, &CI::opPaintPath, paintFill},
    {"G", 1, NUM1, &CI::opSetDeviceColor, strokeTarget},
    {"ID", 0, NONE8, &CI::opImageData, 0},
    {"J", 1, ONE(argInt), &CI::opSetLineCap, 0},
    {"K", 4, NUM4, &CI::opSetDeviceColor, strokeTarget},
    {"M", 1, NUM1, &CI::opSetMiterLimit, 0},
    {"MP", 1, ONE(argName), &CI::opIgnore, 0},
    {"Q", 0, NONE8, &CI::opRestore, 0},
    {"RG", 3, NUM3, &CI::opSetDeviceColor, strokeTarget},
    {"S", 0, NONE8, &CI::opPaintPath, paintStroke},
    {"SC", -4, NUM4, &CI::opSetColor, strokeTarget},
    {"SCN", -5, COLOR5, &CI::opSetColor, strokeTarget | numbersOnly},
    {"T*", 0, NONE8, &CI::opNextLine, 0},
    {"TD", 2, NUM2, &CI::opMoveTextSetLeading, 0},
    {"TJ", 1, ONE(argArray), &CI::opShowSpaceText, 0},
    {"TL", 1, NUM1, &CI::opSetLeading, 0},
    {"Tc", 1, NUM1, &CI::opSetCharSpacing, 0},
    {"Td", 2, NUM2, &CI::opMoveText, 0},
    {"Tf", 2, TWO(argName, argNum), &CI::opSetFont, 0},
    {"Tj", 1, ONE(argString), &CI::opShowText, 0},
    {"Tm", 6, NUM6, &CI::opSetTextMatrix, 0},
    {"Tr", 1, ONE(argInt), &CI::opSetRenderMode, 0},
    {"Ts", 1, NUM1, &CI::opSetRise, 0},
    {"Tw", 1, NUM1, &CI::opSetWordSpacing, 0},
    {"Tz", 1, NUM1, &CI::opSetHorizontalScaling, 0},
    {"W", 0, NONE8, &CI::opClip, clipNonZero},
    {"W*", 0, NONE8, &CI::opClip, clipEvenOdd},
    {"b", 0, NONE8, &CI::opPaintPath, paintClose | paintFill | paintStroke},
    {"b*", 0, NONE8, &CI::opPaintPath, paintClose | paintFill | paintEvenOdd | paintStroke},
    {"c", 6, NUM6, &CI::opCurveTo, 0},
    {"cm", 6, NUM6, &CI::opConcat, 0},
    {"cs", 1, ONE(argName), &CI::opSetColorSpace, fillTarget},
    {"d", 2, TWO(argArray, argNum), &CI::opSetDash, 0},
    {"d0", 2, NUM2, &CI::opSetCharWidth, 0},
    {"d1", 6, NUM6, &CI::opSetCacheDevice, 0},
    {"f", 0, NONE8, &CI::opPaintPath, paintFill},
    {"f*", 0, NONE8, &CI::opPaintPath, paintFill | paintEvenOdd},
    {"g", 1, NUM1, &CI::opSetDeviceColor, fillTarget},
    {"gs", 1, ONE(argName), &CI::opIgnore, 0},
    {"h", 0, NONE8, &CI::opClosePath, 0},
    {"i", 1, NUM1, &CI::opSetFlatness, 0},
    {"j", 1, ONE(argInt), &CI::opSetLineJoin, 0},
    {"k", 4, NUM4, &CI::opSetDeviceColor, fillTarget},
    {"l", 2, NUM2, &CI::opLineTo, 0},
    {"m", 2, NUM2, &CI::opMoveTo, 0},
    {"n", 0, NONE8, &CI::opEndPath, 0},
    {"q", 0, NONE8, &CI::opSave, 0},
    {"re", 4, NUM4, &CI::opRectangle, 0},
    {"rg", 3, NUM3, &CI::opSetDeviceColor, fillTarget},
    {"ri", 1, ONE(argName), &CI::opIgnore, 0},
    {"s", 0, NONE8, &CI::opPaintPath, paintClose | paintStroke},
    {"sc", -4, NUM4, &CI::opSetColor, fillTarget},
    {"scn", -5, COLOR5, &CI::opSetColor, fillTarget | numbersOnly},
    {"sh", 1, ONE(argName), &CI::opIgnore, 0},
    {"v", 4, NUM4, &CI::opCurveTo1, 0},
    {"w", 1, NUM1, &CI::opSetLineWidth, 0},
    {"y", 4, NUM4, &CI::opCurveTo2, 0},
};

#undef NONE8
#undef NUM1
#undef NUM2
#undef NUM3
#undef NUM4
#undef NUM6
#undef ONE
#undef TWO
#undef COLOR5

// Has to follow the table, whose length comes from its initialiser. The index stores positions in
// bytes, so the count must stay at 255 or less.
const int ContentInterpreter::operatorCount = sizeof(operators) / sizeof(operators[0]);

int ContentInterpreter::tableSize() {
    return operatorCount;
}

// The caller keeps i from 0 to tableSize() - 1. The text belongs to the static table and is not to
// be freed.
const char* ContentInterpreter::operatorNameAt(int i) {
    return operators[i].name;
}

// ---------------------------------------------------------------------------
// Page set-up and teardown

ContentInterpreter::ContentInterpreter(OutputDev* dev, int pageNumber, PdfDict* pageResources,
                                       int dpi, const PageBox& pageBox, const PageBox* cropBox,
                                       int rotate, FontCache* cache)
    : device(dev), fontCache(cache), resources(nullptr), state(nullptr), fontPending(false),
      clipMode(clipNone), ignoreUndefinedDepth(0), parser(nullptr), contentFile(nullptr),
      formFloor(nullptr), formNesting(0), formsDrawn(0) {
    // Needs resources to be null already, as the first frame takes it as its next pointer and the
    // walks outwards stop there.
    pushResources(pageResources);
    // The state must exist before beginPage, which is handed it, and it takes its vertical
    // direction from the device.
    state = new GraphicsState(dpi, pageBox.x1, pageBox.y1, pageBox.x2, pageBox.y2, rotate,
                              device->usesTopDownCoordinates());
    device->beginPage(pageNumber, state);
    device->setDefaultMatrix(state->getCTM());
    device->refreshAll(state);
    // Clips only after the device has received the page and the full state. A null cropBox means
    // no extra clip.
    if (cropBox)
        clipToRectangle(cropBox->x1, cropBox->y1, cropBox->x2, cropBox->y2);
}

ContentInterpreter::~ContentInterpreter() {
    // Content may end with more q than Q: after "q q Q" one saved state is left. Each is popped
    // with its own onRestore, so that the device can leave the levels it was told of in opSave.
    while (state->hasSaved()) {
        state = state->popSaved();
        device->onRestore(state);
    }
    // A device with this tag does not get its finishPage call from here.
    if (device->deviceTag() != OutputDev::pageLoopFinishesTag)
        device->finishPage();
    while (resources)
        popResources();
    // Deleted after finishPage, because the device has been handed this state and the page is
    // still open until then.
    delete state;
}

// A frame reads the level's Font, XObject and ColorSpace entries; without a
// resource dictionary it holds none of them.
void ContentInterpreter::pushResources(PdfDict* dict) {
    ResourceFrame* frame = new ResourceFrame();
    frame->next = resources;
    resources = frame;
    // The frame is pushed even without a dictionary, so each pushResources can be matched by one
    // popResources. The entries are set to null so that the isDict() tests in the lookups pass
    // over them.
    if (!dict) {
        frame->xObjects.setNull();
        frame->colorSpaces.setNull();
        return;
    }
    PdfObject fonts;
    dict->value("Font", &fonts);
    if (fonts.isDict())
        frame->fonts.reset(new FontResources(fonts.dictValue(), fontCache));
    dict->value("XObject", &frame->xObjects);
    dict->value("ColorSpace", &frame->colorSpaces);
}

// Requires a frame on the stack. Deleting it also deletes its FontResources, so fonts must not be
// looked up in it any more.
void ContentInterpreter::popResources() {
    ResourceFrame* frame = resources;
    resources = frame->next;
    delete frame;
}

// ---------------------------------------------------------------------------
// The execution loop

void ContentInterpreter::runContent(PdfObject* contents) {
    // All items are checked before the parser is built, so an array with one wrong item draws
    // nothing instead of stopping half way. An empty array passes and simply has no operators.
    if (contents->isArray()) {
        for (int i = 0; i < contents->arrayCount(); ++i) {
            PdfObject item;
            bool isStream = contents->arrayItem(i, &item)->isStream();
            if (!isStream) {
                reportError(-1, "Weird page contents");
                return;
            }
        }
    } else if (!contents->isStream()) {
        reportError(-1, "Weird page contents");
        return;
    }
    // runOperators takes this parser over and deletes it at the end of the content.
    parser = new PdfParser(new PdfLexer(contents));
    runOperators(sourceFileOf(contents));
}

// The file that a stream, or the first stream of an array, reads from.
FILE* ContentInterpreter::sourceFileOf(PdfObject* contents) {
    if (contents->isStream())
        return contents->streamGetSourceFile();
    PdfObject first;
    // An array without a stream at its head, such as an empty one, gives null.
    contents->arrayItem(0, &first);
    return first.isStream() ? first.streamGetSourceFile() : nullptr;
}

void ContentInterpreter::runOperators(FILE* file) {
    PdfObject args[maxOperands];
    int numArgs = 0;
    int sinceFlush = 0;
    // Kept so that a run started from inside another one gives the outer run its file back. The
    // parser is not kept here: whoever starts an inner run must save the outer parser and put it
    // back, since the loop below goes on reading from the member.
    FILE* outerFile = contentFile;
    contentFile = file;

    PdfObject obj;
    parser->readObject(&obj);
    while (!obj.isEnd()) {
        if (obj.isCommand()) {
            // Operands come before their operator in PDF, so args holds exactly what was read
            // since the last command. The count is reset even if the operator was refused, or its
            // operands would spill over into the next one.
            executeOperator(&obj, args, numArgs);
            numArgs = 0;
            // Refused and unknown operators count as well. The flush comes after each
            // operatorsPerFlush commands, and once more at the end if any have run since.
            if (++sinceFlush == operatorsPerFlush) {
                device->flushOutput();
                sinceFlush = 0;
            }
        } else if (numArgs == maxOperands) {
            // The extra operand is dropped and the earlier ones stay. The operator that follows is
            // then refused, because no row of the table accepts that many operands.
            reportError(currentPosition(), "Too many args in content stream");
        } else {
            // Moves the operand into its slot; obj is filled again by the next readObject before
            // it is looked at.
            args[numArgs++] = std::move(obj);
        }
        parser->readObject(&obj);
    }
    // Reported while the parser still exists, because currentPosition() asks it for the position.
    if (numArgs > 0)
        reportError(currentPosition(), "Leftover args in content stream");
    if (sinceFlush > 0)
        device->flushOutput();
    delete parser;
    // From here currentPosition() answers -1 instead of asking a deleted parser.
    parser = nullptr;
    contentFile = outerFile;
}

namespace {

// Every operator name has one to three bytes, so a name packs into one
// integer (first byte lowest) and two names compare at once; a longer or
// empty name packs to 0, which no operator has.
uint32_t packedName(const char* name) {
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == 0)
            return packed;
        if (i == 3)
            break;
        // "BDC" is 0x42, 0x44, 0x43 and packs to 0x434442. Going through unsigned char keeps bytes
        // above 127 from being sign-extended over the others.
        packed |= static_cast<uint32_t>(c) << (8 * i);
    }
    return 0;
}

} // namespace

// The table is sorted, so the operators that begin with one byte stand
// together: the index keeps, per first byte, where they begin and end, and
// the packed name of each entry. Built on first use.
struct ContentInterpreter::OperatorIndex {
    // The range of a first byte is from up to but not including to. For 'B' it is 2 to 9, the rows
    // "B" to "BX"; a byte that begins no operator keeps 0 and 0, an empty range.
    uint8_t from[256];
    uint8_t to[256];
    uint32_t packed[256];

    OperatorIndex() : from(), to() {
        // Walks backwards, so the first row met for a byte is its last one and fixes to, while
        // from is overwritten until it holds the lowest row. Zero can mark an unset to because i +
        // 1 is at least 1.
        for (int i = operatorCount - 1; i >= 0; --i) {
            unsigned char first = static_cast<unsigned char>(operators[i].name[0]);
            if (to[first] == 0)
                to[first] = static_cast<uint8_t>(i + 1);
            from[first] = static_cast<uint8_t>(i);
            packed[i] = packedName(operators[i].name);
        }
    }
};

// Compares only the few rows that share the first byte. A row put out of order in the table would
// stretch such a range over foreign rows, which costs time but still matches by the whole packed
// name. Null means that there is no such operator.
const ContentInterpreter::OperatorSpec* ContentInterpreter::findOperator(const char* name) {
    static const OperatorIndex index;
    uint32_t packed = packedName(name);
    if (packed == 0)
        return nullptr;
    unsigned char first = static_cast<unsigned char>(name[0]);
    for (int i = index.from[first]; i < index.to[first]; ++i) {
        if (index.packed[i] == packed)
            return &operators[i];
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
    // argNone ends up here and matches nothing, so filler positions can never accept an operand.
    default:
        return false;
    }
}

// The one gate to the handlers: they read args without testing count or type, because both have
// been compared with the table row here. A change to a row's kinds therefore needs a matching
// change in its handler. A refused operator is skipped whole and the content goes on with the
// next.
void ContentInterpreter::executeOperator(PdfObject* cmd, PdfObject args[], int numArgs) {
    const char* name = cmd->commandText();
    const OperatorSpec* op = findOperator(name);
    if (!op) {
        // Between BX and EX unknown operators are passed over silently, but wrong operands of
        // known ones are still reported.
        if (ignoreUndefinedDepth == 0)
            reportError(currentPosition(), "Unknown operator '%s'", name);
        return;
    }
    // A count of -4, as for "sc", admits 0 to 4 operands, so the handler is given numArgs to see
    // how many came.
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
    (this->*op->handler)(args, numArgs, op->mode);
}

// Is -1 when no parser is active, the same value runContent reports its errors with.
int64_t ContentInterpreter::currentPosition() {
    return parser ? parser->position() : -1;
}

// ---------------------------------------------------------------------------
// Resources: each lookup walks the frames from the innermost outwards.

FontInfo* ContentInterpreter::findFontResource(const char* tag) {
    // A tag missing from a form's own fonts may still be found in the page's, while a tag in both
    // gives the form's. The error is reported only after the last frame has failed.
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
            // A null value counts as missing, so the search goes on in the enclosing frame.
            if (!out->isNull())
                return true;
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
        }
    }
    // Makes out null on failure even if no frame had a dictionary and nothing was ever written to
    // it.
    out->setNull();
    return false;
}

// ---------------------------------------------------------------------------
// Graphics state

void ContentInterpreter::opSave(PdfObject*, int, int) {
    // The device is told before the push, so it sees the state being saved. pushSaved returns the
    // new current state, which means that a pointer to the old one is no longer current after a q.
    device->onSave(state);
    state = state->pushSaved();
}

// Inside a form a Q never pops the state the form was entered with: the
// states below belong to the caller.
void ContentInterpreter::opRestore(PdfObject*, int, int) {
    // The constructor sets formFloor to null, which the current state never equals, so outside a
    // form the test does not hold back a Q.
    if (state != formFloor)
        state = state->popSaved();
    device->onRestore(state);
}

void ContentInterpreter::opConcat(PdfObject args[], int, int) {
    double m[6];
    for (int i = 0; i < 6; ++i)
        m[i] = args[i].numberValue();
    // The state is changed first, as the device gets it together with the six numbers and would
    // otherwise still see the old matrix.
    state->concatenateMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    device->matrixChanged(state, m[0], m[1], m[2], m[3], m[4], m[5]);
    fontPending = true;
}

// Elements that are not numbers count as 0.
void ContentInterpreter::opSetDash(PdfObject args[], int, int) {
    int count = args[0].arrayCount();
    double* dash = nullptr;
    if (count > 0) {
        // Allocated only for a non-empty array; an empty one passes a null pointer with count 0.
        // The array is handed to setLineDash and is not freed here.
        dash = static_cast<double*>(checkedAlloc(static_cast<size_t>(count) * sizeof(double)));
        for (int i = 0; i < count; ++i) {
            PdfObject item;
            args[0].arrayItem(i, &item);
            dash[i] = item.isNumber() ? item.numberValue() : 0;
        }
    }
    state->setLineDash(dash, count, args[1].numberValue());
    device->lineDashChanged(state);
}

void ContentInterpreter::opSetFlatness(PdfObject args[], int, int) {
    // The operand may be any number, while the state takes an int, so fractions are cut off and
    // huge values saturate: 1e12 becomes 2147483647.
    state->setFlatness(truncatedInt(args[0].numberValue()));
    device->flatnessChanged(state);
}

void ContentInterpreter::opSetLineJoin(PdfObject args[], int, int) {
    state->setLineJoin(args[0].intValue());
    device->lineJoinChanged(state);
}

void ContentInterpreter::opSetLineCap(PdfObject args[], int, int) {
    state->setLineCap(args[0].intValue());
    device->lineCapChanged(state);
}

void ContentInterpreter::opSetMiterLimit(PdfObject args[], int, int) {
    state->setMiterLimit(args[0].numberValue());
    device->miterLimitChanged(state);
}

void ContentInterpreter::opSetLineWidth(PdfObject args[], int, int) {
    state->setLineWidth(args[0].numberValue());
    device->lineWidthChanged(state);
}

// Serves operators that are known but have no effect here, such as the marked-content ones. Having
// a row keeps them from being reported as unknown, and their operands are still checked.
void ContentInterpreter::opIgnore(PdfObject*, int, int) {}

// ---------------------------------------------------------------------------
// Undefined-operator sections

void ContentInterpreter::opBeginIgnoreUndefined(PdfObject*, int, int) {
    // A depth and not a flag, so sections can nest: after "BX BX EX" the depth is 1 and unknown
    // operators stay unreported.
    ++ignoreUndefinedDepth;
}

void ContentInterpreter::opEndIgnoreUndefined(PdfObject*, int, int) {
    // An EX without a BX is ignored. A negative depth would fail the test for 0 in executeOperator
    // and silence the errors outside the sections.
    if (ignoreUndefinedDepth > 0)
        --ignoreUndefinedDepth;
}
