/*
 * Carries out the text operators: they update the text part of the graphics state and then tell
 * the device what changed. Operators that replace the text matrix or the font also mark the font
 * as pending, and the next shown string announces it once before drawing. The showing operators
 * refuse to run without a font; the others need none. Strings go through showString, which hands
 * those of composite fonts to showCompositeString. Both draw from the current text position and
 * then advance it, so the next string starts where the last one ended.
 */
#include "content/ContentInterpreter.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "content/GraphicsState.h"
#include "content/OutputDev.h"
#include "fonts/FontInfo.h"
#include "pdf/PdfObject.h"
#include "pdf/PdfParser.h"

// ---------------------------------------------------------------------------
// Text state and positioning

void ContentInterpreter::opBeginText(PdfObject*, int, int) {
    // Each BT starts again from the identity matrix and line origin 0, 0, so no position carries
    // over from an earlier text object. The pending flag makes the next string announce the font
    // again even if no Tf follows.
    state->setTextMatrix(1, 0, 0, 1, 0, 0);
    state->moveTextLine(0, 0);
    device->textMatrixChanged(state);
    device->textPositionChanged(state);
    fontPending = true;
}

void ContentInterpreter::opSetCharSpacing(PdfObject args[], int, int) {
    // The state changes first because the device is handed that state and must find the new value
    // in it. The other setters keep the same order.
    state->setCharSpacing(args[0].numberValue());
    device->charSpacingChanged(state);
}

void ContentInterpreter::opSetWordSpacing(PdfObject args[], int, int) {
    state->setWordSpacing(args[0].numberValue());
    device->wordSpacingChanged(state);
}

void ContentInterpreter::opSetHorizontalScaling(PdfObject args[], int, int) {
    // The operand is a percentage and the state keeps a factor: 50 is stored as 0.5, and 100
    // leaves widths unchanged.
    state->setHorizontalScaling(args[0].numberValue() * 0.01);
    device->horizontalScalingChanged(state);
}

void ContentInterpreter::opSetLeading(PdfObject args[], int, int) {
    // No device call is needed here: the leading takes effect when moveToNextLine reads it, and
    // the callers of that method report the new position.
    state->setLeading(args[0].numberValue());
}

void ContentInterpreter::opSetRise(PdfObject args[], int, int) {
    state->setRise(args[0].numberValue());
    device->riseChanged(state);
}

void ContentInterpreter::opSetRenderMode(PdfObject args[], int, int) {
    state->setRenderMode(args[0].intValue());
    device->renderModeChanged(state);
}

// A tag that no frame knows leaves the font as it was.
void ContentInterpreter::opSetFont(PdfObject args[], int, int) {
    FontInfo* font = findFontResource(args[0].nameText());
    // The size operand is dropped together with the unknown tag, so font and size stay a matching
    // pair.
    if (!font)
        return;
    state->setFont(font, args[1].numberValue());
    fontPending = true;
}

void ContentInterpreter::opMoveText(PdfObject args[], int, int) {
    // The offsets count from the start of the current line, not from where the last string ended.
    state->moveTextLine(state->getLineX() + args[0].numberValue(),
                        state->getLineY() + args[1].numberValue());
    device->textPositionChanged(state);
}

void ContentInterpreter::opMoveTextSetLeading(PdfObject args[], int numArgs, int mode) {
    // The leading is the negated vertical offset, so a later T* repeats the same step: with
    // operands 0 and -14 the leading becomes 14, and moveToNextLine subtracts it to go down
    // another 14.
    state->setLeading(-args[1].numberValue());
    opMoveText(args, numArgs, mode);
}

void ContentInterpreter::opSetTextMatrix(PdfObject args[], int, int) {
    state->setTextMatrix(args[0].numberValue(), args[1].numberValue(), args[2].numberValue(),
                         args[3].numberValue(), args[4].numberValue(), args[5].numberValue());
    // The line origin returns to 0, 0 under the new matrix, so a following Td counts from that
    // matrix's own origin.
    state->moveTextLine(0, 0);
    device->textMatrixChanged(state);
    device->textPositionChanged(state);
    fontPending = true;
}

void ContentInterpreter::moveToNextLine() {
    state->moveTextLine(state->getLineX(), state->getLineY() - state->getLeading());
}

void ContentInterpreter::opNextLine(PdfObject*, int, int) {
    moveToNextLine();
    device->textPositionChanged(state);
}

// ---------------------------------------------------------------------------
// Text showing

void ContentInterpreter::opShowText(PdfObject args[], int, int) {
    if (!state->getFont()) {
        reportError(currentPosition(), "No font in show");
        return;
    }
    showString(args[0].stringValue());
}

void ContentInterpreter::opMoveShowText(PdfObject args[], int, int) {
    // The check comes before any change: without a font the line does not move either.
    if (!state->getFont()) {
        reportError(currentPosition(), "No font in move/show");
        return;
    }
    moveToNextLine();
    device->textPositionChanged(state);
    showString(args[0].stringValue());
}

void ContentInterpreter::opMoveSetShowText(PdfObject args[], int, int) {
    if (!state->getFont()) {
        reportError(currentPosition(), "No font in move/set/show");
        return;
    }
    // The operands are word spacing, character spacing, string, in that order. Both spacings must
    // be in the state before showString, which reads them from there.
    state->setWordSpacing(args[0].numberValue());
    state->setCharSpacing(args[1].numberValue());
    moveToNextLine();
    device->wordSpacingChanged(state);
    device->charSpacingChanged(state);
    device->textPositionChanged(state);
    showString(args[2].stringValue());
}

// A number moves the text position back by thousandths of the font size
// along the text x axis (down the text y axis for vertical text); the
// device hears the number as written.
void ContentInterpreter::opShowSpaceText(PdfObject args[], int, int) {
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
            // With font size 12, an item of 250 gives -250 * 0.001 * 12 = -3, so the next glyph
            // starts 3 units further back; a negative item widens the gap instead.
            double shift = -v * 0.001 * state->getFontSize();
            if (state->getFont()->isVertical())
                state->advanceText(0, shift);
            else
                state->advanceText(shift);
            device->textShifted(state, v);
        } else if (item.isString()) {
            showString(item.stringValue());
        } else {
            reportError(currentPosition(), "Element of show/space array must be number or string");
        }
    }
}

// Positions and advances are in user space. Character and word spacing are
// added unscaled; only the glyph width follows the horizontal scaling.
void ContentInterpreter::showString(ByteString* s) {
    // Announcing the font only here means that several Tf, Tm or BT operators in a row cost one
    // fontChanged call, and that fonts never used for showing cost none.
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
    // The rise is mapped once and added only to the positions given to the device. The state's own
    // position stays on the baseline, so the rise cannot build up from glyph to glyph.
    state->mapTextVector(0, state->getRise(), &rx, &ry);
    int n = s->getLength();
    if (font->isComposite()) {
        showCompositeString(s, fs, th, tc, tw, rx, ry);
        return;
    }

    if (device->wantsCharacterCalls()) {
        device->beginText(state, s);
        for (int i = 0; i < n; ++i) {
            unsigned char code = static_cast<unsigned char>(s->byteAt(i));
            // With size 10, scaling 0.5, glyph width 0.6 and character spacing 1, the advance is 1
            // + 10 * 0.5 * 0.6 = 4; a space with word spacing 2 advances 6.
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
        // The device must get the string before the state advances, since the state still holds
        // the starting position. The single advance below equals the sum of the per-character
        // ones: two glyphs of width 0.6 at size 10, scaling 0.5 and spacing 1 give 6 + 2 = 8.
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

// A composite font's string is read code by code; only the one-byte code 32
// takes the word spacing. In vertical writing the text advances down the
// page and each glyph hangs from its vertical origin.
void ContentInterpreter::showCompositeString(ByteString* s, double fs, double th, double tc,
                                             double tw, double rx, double ry) {
    FontInfo* font = state->getFont();
    bool perCharacter = device->wantsCharacterCalls();
    bool vertical = font->isVertical();
    if (perCharacter)
        device->beginText(state, s);
    else
        device->drawText(state, s);
    // The loop also runs when the device took the whole string at once, because the text position
    // still has to move past it. Codes may differ in length, so i moves on by the length readCode
    // returns.
    int n = s->getLength();
    for (int i = 0; i < n;) {
        unsigned code, cid;
        int length = font->readCode(s, i, &code, &cid);
        i += length;
        double spacing = tc + (length == 1 && code == 32 ? tw : 0);
        double dx = 0, dy = 0, ox = 0, oy = 0;
        // In vertical writing the horizontal scaling affects only the sideways offset of the
        // origin, not the advance. With size 10, w1y -1 and spacing 1, dy is -10 + 1 = -9; a vy of
        // 0.88 draws the glyph 8.8 below the text position.
        if (vertical) {
            double w1y, vx, vy;
            font->cidVerticalMetricsOf(cid, &w1y, &vx, &vy);
            dy = fs * w1y + spacing;
            ox = -fs * th * vx;
            oy = -fs * vy;
        } else {
            dx = fs * th * font->cidAdvanceOf(cid) + spacing;
        }
        if (perCharacter) {
            double tdx, tdy, tox, toy;
            state->mapTextVector(dx, dy, &tdx, &tdy);
            state->mapTextVector(ox, oy, &tox, &toy);
            device->drawCode(state, state->getCurX() + rx + tox, state->getCurY() + ry + toy, tdx,
                             tdy, code);
        }
        state->advanceText(dx, dy);
    }
    if (perCharacter)
        device->endText(state);
}

// The operands are ignored and neither the state nor the device is touched; d1 below is treated
// the same way.
void ContentInterpreter::opSetCharWidth(PdfObject*, int, int) {
    reportError(currentPosition(), "Encountered 'd0' operator in content stream");
}

void ContentInterpreter::opSetCacheDevice(PdfObject*, int, int) {
    reportError(currentPosition(), "Encountered 'd1' operator in content stream");
}
