/*
 * Collects characters into parallel arrays: byte i of the text has its right edge in charRight[i]
 * and, once a character beyond Latin-1 has arrived, its entry in wide[i]. Both ways of adding grow
 * the arrays first, then split the advance over the new bytes and move xMax. Markup is set
 * separately, and absorb joins it along with the text, so both fragments need theirs before they
 * are merged.
 */
#include "html/TextFragment.h"

#include "base/Memory.h"
#include "html/Latin1Text.h"

#include <cstring>

TextFragment::TextFragment(double top, double bottom, bool hexNames, int font,
                           const ByteString* name)
    : xMin(0), xMax(0), yMin(top), yMax(bottom), next(nullptr), hexGlyphNames(hexNames),
      fontIndex(font), charRight(nullptr), wide(nullptr), capacity(0) {
    if (name)
        fontName.append(name);
}

TextFragment::~TextFragment() {
    checkedFree(charRight);
    checkedFree(wide);
}

// The edges grow in steps of 16 entries.
void TextFragment::reserveEdges(int count) {
    if (count <= capacity)
        return;
    // A count of 17 gives 32 / 16 * 16 = 32 entries.
    int rounded = (count + 15) / 16 * 16;
    charRight = static_cast<double*>(checkedRealloc(charRight, rounded * sizeof(double)));
    // Grown together with charRight, because one capacity describes both arrays.
    if (wide)
        wide = static_cast<unsigned*>(checkedRealloc(wide, rounded * sizeof(unsigned)));
    capacity = rounded;
}

// Every byte so far stands for itself.
void TextFragment::makeWide() {
    if (wide)
        return;
    // Gives a fragment without any edges a capacity of 16, so that the array has entries to clear.
    reserveEdges(1);
    wide = static_cast<unsigned*>(checkedAlloc(capacity * sizeof(unsigned)));
    for (int i = 0; i < capacity; ++i)
        wide[i] = 0;
}

void TextFragment::addGlyph(double x, double w, const char* glyphName) {
    addTextCode(x, w, glyphName ? Latin1Text::codeOfGlyphName(glyphName, hexGlyphNames) : -1);
}

void TextFragment::addTextCode(double x, double w, int code) {
    int i = text.getLength();
    const char* sub =
        code >= Latin1Text::firstExtensionCode ? Latin1Text::substituteOf(code) : nullptr;
    int n = sub ? static_cast<int>(strlen(sub)) : 1;
    if (sub)
        text.append(sub);
    else if (code > 0)
        text.append(static_cast<char>(code));
    else
        text.append(' ');
    reserveEdges(i + n);
    for (int j = 0; wide && j < n; ++j)
        wide[i + j] = 0;
    if (i == 0)
        xMin = x;
    // Two bytes drawn at x = 100 with w = 10 get the edges 105 and 110.
    for (int j = 0; j < n; ++j)
        charRight[i + j] = x + w * (j + 1) / n;
    xMax = x + w;
}

void TextFragment::addCharacters(double x, double w, const unsigned* chars, int count) {
    const int most = 16;
    unsigned shown[most];
    int n = 0;
    for (int j = 0; j < count && n < most; ++j) {
        unsigned c = Latin1Text::shownCharacter(chars[j]);
        const char* letters = Latin1Text::ligatureLetters(c);
        for (; letters && *letters && n < most; ++letters)
            shown[n++] = static_cast<unsigned char>(*letters);
        // After a ligature, letters points at or into its text and is not null, so the ligature
        // character itself is not added as well.
        if (c != 0 && !letters)
            shown[n++] = c;
    }
    int i = text.getLength();
    if (n == 0) {
        // An empty fragment has no character to stretch, so the advance leaves no trace there.
        if (i > 0) {
            charRight[i - 1] = x + w;
            xMax = x + w;
        }
        return;
    }
    reserveEdges(i + n);
    for (int j = 0; j < n; ++j) {
        if (shown[j] > 0xff) {
            // Comes after reserveEdges, so a newly made array already covers every byte of this
            // call.
            makeWide();
            wide[i + j] = shown[j];
            text.append('?');
        } else {
            if (wide)
                wide[i + j] = 0;
            text.append(static_cast<char>(shown[j]));
        }
    }
    if (i == 0)
        xMin = x;
    for (int j = 0; j < n; ++j)
        charRight[i + j] = x + w * (j + 1) / n;
    xMax = x + w;
}

void TextFragment::absorb(const TextFragment* g, bool withSpace) {
    int n = text.getLength();
    // Must precede reserveEdges, which enlarges wide only if it exists.
    if (g->wide)
        makeWide();
    if (withSpace) {
        text.append(' ');
        markup.append(" \n");
    }
    text.append(&g->text);
    markup.append(&g->markup);
    reserveEdges(text.getLength());
    if (withSpace) {
        if (wide)
            wide[n] = 0;
        // The space ends where g begins, so it covers the gap. Stepping n past it puts g's edges
        // behind: with three bytes of its own, the space is entry 3 and g starts at 4.
        charRight[n++] = g->xMin;
    }
    for (int j = 0; j < g->getLength(); ++j) {
        charRight[n + j] = g->charRight[j];
        if (wide)
            wide[n + j] = g->wide ? g->wide[j] : 0;
    }
    if (g->xMax > xMax)
        xMax = g->xMax;
    if (g->yMax > yMax)
        yMax = g->yMax;
}

// Takes ownership: the string is copied and then deleted, so it must come from new and not be used
// afterwards.
void TextFragment::setMarkup(ByteString* newMarkup) {
    markup.clear()->append(newMarkup);
    delete newMarkup;
}
