#include "html/TextFragment.h"

#include "base/Memory.h"
#include "html/Latin1Text.h"

#include <cstring>

TextFragment::TextFragment(double top, double bottom, bool hexNames, int font,
                           const ByteString* name)
    : xMin(0), xMax(0), yMin(top), yMax(bottom), next(nullptr), hexGlyphNames(hexNames),
      fontIndex(font), charRight(nullptr), capacity(0) {
    if (name)
        fontName.append(name);
}

TextFragment::~TextFragment() {
    checkedFree(charRight);
}

// The edges grow in steps of 16 entries.
void TextFragment::reserveEdges(int count) {
    if (count <= capacity)
        return;
    int rounded = (count + 15) / 16 * 16;
    charRight = static_cast<double*>(checkedRealloc(charRight, rounded * sizeof(double)));
    capacity = rounded;
}

void TextFragment::addGlyph(double x, double w, const char* glyphName) {
    int i = text.getLength();
    int code = glyphName ? Latin1Text::codeOfGlyphName(glyphName, hexGlyphNames) : -1;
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
    if (i == 0)
        xMin = x;
    for (int j = 0; j < n; ++j)
        charRight[i + j] = x + w * (j + 1) / n;
    xMax = x + w;
}

void TextFragment::absorb(const TextFragment* g, bool withSpace) {
    int n = text.getLength();
    if (withSpace) {
        text.append(' ');
        markup.append(" \n");
    }
    text.append(&g->text);
    markup.append(&g->markup);
    reserveEdges(text.getLength());
    if (withSpace)
        charRight[n++] = g->xMin;
    for (int j = 0; j < g->getLength(); ++j)
        charRight[n + j] = g->charRight[j];
    if (g->xMax > xMax)
        xMax = g->xMax;
    if (g->yMax > yMax)
        yMax = g->yMax;
}

void TextFragment::setMarkup(ByteString* newMarkup) {
    markup.clear()->append(newMarkup);
    delete newMarkup;
}
