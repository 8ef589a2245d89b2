#include "content/ContentInterpreter.h"

#include "base/ErrorReport.h"
#include "content/ColorSpaceInfo.h"
#include "content/GraphicsState.h"
#include "content/OutputDev.h"
#include "pdf/PdfObject.h"
#include "pdf/PdfParser.h"

// ---------------------------------------------------------------------------
// Colours: each operator sets the fill or the stroke side, as its table
// mode says; the device hears the matching change.

void ContentInterpreter::setColor(const double components[4], int target) {
    if ((target & strokeTarget) == 0) {
        state->setFillColor(components);
        device->fillColorChanged(state);
    } else {
        state->setStrokeColor(components);
        device->strokeColorChanged(state);
    }
}

namespace {

// g, rg and k (G, RG, K) differ only in how many components they give.
int deviceModelFor(int components) {
    if (components == 1)
        return ColorSpaceInfo::grayModel;
    if (components == 3)
        return ColorSpaceInfo::rgbModel;
    return ColorSpaceInfo::cmykModel;
}

} // namespace

// The device colour spaces convert their components unchanged, so the
// colour goes through the new space like any other.
void ContentInterpreter::opSetDeviceColor(PdfObject args[], int numArgs, int target) {
    ColorSpaceInfo* space = new ColorSpaceInfo(deviceModelFor(numArgs));
    if ((target & strokeTarget) == 0)
        state->setFillColorSpace(space);
    else
        state->setStrokeColorSpace(space);
    double c[4] = {0, 0, 0, 0};
    for (int i = 0; i < numArgs && i < 4; ++i)
        c[i] = args[i].numberValue();
    setColor(c, target);
}

// A name found in no ColorSpace resource is read as a colour space itself,
// so /DeviceRGB and its kin work without resources. Whether the space was
// understood or not, the colour starts over at all components 0.
void ContentInterpreter::opSetColorSpace(PdfObject args[], int, int target) {
    PdfObject found;
    findColorSpaceResource(args[0].nameText(), &found);
    ColorSpaceInfo* space = new ColorSpaceInfo(found.isNull() ? &args[0] : &found);
    if (!space->isValid()) {
        delete space;
        reportError(currentPosition(), "Bad colorspace");
    } else if ((target & strokeTarget) == 0) {
        state->setFillColorSpace(space);
    } else {
        state->setStrokeColorSpace(space);
    }
    const double zero[4] = {0, 0, 0, 0};
    setColor(zero, target);
}

// Up to four components, the rest 0; with numbersOnly the components stop
// at the first operand that is not a number (a pattern name).
void ContentInterpreter::opSetColor(PdfObject args[], int numArgs, int mode) {
    double c[4] = {0, 0, 0, 0};
    for (int i = 0; i < numArgs && i < 4; ++i) {
        if ((mode & numbersOnly) != 0 && !args[i].isNumber())
            break;
        c[i] = args[i].numberValue();
    }
    setColor(c, mode);
}

// ---------------------------------------------------------------------------
// Paths

void ContentInterpreter::opMoveTo(PdfObject args[], int, int) {
    state->pathMoveTo(args[0].numberValue(), args[1].numberValue());
}

void ContentInterpreter::opLineTo(PdfObject args[], int, int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in lineto");
        return;
    }
    state->pathLineTo(args[0].numberValue(), args[1].numberValue());
}

void ContentInterpreter::opCurveTo(PdfObject args[], int, int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in curveto");
        return;
    }
    state->pathCurveTo(args[0].numberValue(), args[1].numberValue(), args[2].numberValue(),
                       args[3].numberValue(), args[4].numberValue(), args[5].numberValue());
}

void ContentInterpreter::opCurveTo1(PdfObject args[], int, int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in curveto1");
        return;
    }
    state->pathCurveTo(state->getCurX(), state->getCurY(), args[0].numberValue(),
                       args[1].numberValue(), args[2].numberValue(), args[3].numberValue());
}

void ContentInterpreter::opCurveTo2(PdfObject args[], int, int) {
    if (!state->hasCurrentPoint()) {
        reportError(currentPosition(), "No current point in curveto2");
        return;
    }
    double x3 = args[2].numberValue();
    double y3 = args[3].numberValue();
    state->pathCurveTo(args[0].numberValue(), args[1].numberValue(), x3, y3, x3, y3);
}

void ContentInterpreter::opRectangle(PdfObject args[], int, int) {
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

void ContentInterpreter::opClosePath(PdfObject*, int, int) {
    if (!state->hasSubpaths()) {
        reportError(currentPosition(), "No current point in closepath");
        return;
    }
    state->pathClose();
}

// The page's crop box and a form's bounding box: a closed rectangle, clipped
// to at once and then cleared.
void ContentInterpreter::clipToRectangle(double x1, double y1, double x2, double y2) {
    state->pathMoveTo(x1, y1);
    state->pathLineTo(x2, y1);
    state->pathLineTo(x2, y2);
    state->pathLineTo(x1, y2);
    state->pathClose();
    device->clipPath(state);
    state->pathClear();
}

// ---------------------------------------------------------------------------
// Painting and clipping

// S, s, f, F, f*, B, B*, b and b*, told apart by their PaintMode. Without a
// current point nothing happens at all: the path and a pending clip stay as
// they are. A lone moveto paints nothing but still ends the path.
void ContentInterpreter::opPaintPath(PdfObject*, int, int mode) {
    if (!state->hasCurrentPoint())
        return;
    if (state->hasSubpaths()) {
        if ((mode & paintClose) != 0)
            state->pathClose();
        if ((mode & paintFill) != 0) {
            if ((mode & paintEvenOdd) != 0)
                device->fillPathEvenOdd(state);
            else
                device->fillPath(state);
        }
        if ((mode & paintStroke) != 0)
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

void ContentInterpreter::opEndPath(PdfObject*, int, int) {
    finishPath();
}

// W and W*: the mode is the ClipMode that the end of the path applies.
void ContentInterpreter::opClip(PdfObject*, int, int mode) {
    clipMode = mode;
}
