#include "html/PageText.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "content/GraphicsState.h"
#include "html/HtmlEscape.h"
#include "html/HtmlFile.h"
#include "html/Latin1Text.h"
#include "html/PageDocument.h"
#include "html/PageLinks.h"
#include "html/StateFont.h"
#include "html/Truncate.h"

#include <algorithm>
#include <cmath>

namespace {
// The boxes of f and g share more than half of the smaller height. A box is
// 1.3 font sizes high, so at ordinary leading (1.2 font sizes) the top of a
// line lies inside the box of the line above; only this keeps the two lines
// apart, while a raised or lowered piece of the same line still joins it.
bool overlapsVertically(const TextFragment* f, const TextFragment* g) {
    double shared = std::min(f->yMax, g->yMax) - std::max(f->yMin, g->yMin);
    return shared > 0.5 * std::min(f->yMax - f->yMin, g->yMax - g->yMin);
}

// g continues f's line: its top or its bottom lies within f's vertical
// extent, the two boxes overlap by more than half a line, the gap is between
// a slight overlap and one line height, and both are in the same font.
bool continuesLine(const TextFragment* f, const TextFragment* g) {
    double h = f->yMax - f->yMin;
    double d = g->xMin - f->xMax;
    bool topInside = f->yMin <= g->yMin && g->yMin <= f->yMax;
    bool bottomInside = f->yMin <= g->yMax && g->yMax <= f->yMax;
    return (topInside || bottomInside) && overlapsVertically(f, g) && -0.5 * h < d && d < h &&
           g->fontIndex == f->fontIndex;
}
bool anyShown(const unsigned* chars, int count) {
    for (int i = 0; i < count; ++i) {
        if (Latin1Text::shownCharacter(chars[i]) != 0)
            return true;
    }
    return false;
}
} // namespace

PageText::PageText()
    : current(nullptr), first(nullptr), last(nullptr), fonts(new FontList()),
      images(new GVector<Image>()), links(new PageLinks()), pageWidth(0), pageHeight(0),
      hasPageBox(false), pageBoxWidth(0), pageBoxHeight(0),
      fragmentCount(0), fragmentsDropped(false) {}

PageText::~PageText() {
    deleteFragments();
    delete fonts;
    delete images;
    delete links;
}

void PageText::addImage(const Image& image) {
    images->push(image);
}

void PageText::beginFragment(GraphicsState* state, bool hexGlyphNames) {
    double x, y;
    state->mapPoint(state->getCurX(), state->getCurY(), &x, &y);
    const RgbColor* colour = state->getFillColor();
    beginFragmentAt(y, state->deviceFontSize(), fontNameOf(state), colour->r, colour->g, colour->b,
                    hexGlyphNames);
    learnPageSize(state->getPageWidth(), state->getPageHeight());
}

// The advance that counts is the glyph's own (word spacing included), without
// the character spacing.
void PageText::addCharacter(GraphicsState* state, double x, double y, double dx, double dy,
                            unsigned code) {
    double x1, y1;
    state->mapPoint(x, y, &x1, &y1);
    double sx, sy;
    bool vertical = isVerticalFont(state);
    if (vertical)
        state->mapTextVector(0, state->getCharSpacing(), &sx, &sy);
    else
        state->mapTextVector(state->getCharSpacing(), 0, &sx, &sy);
    double w, h;
    state->mapVector(dx - sx, dy - sy, &w, &h);
    if (vertical) {
        // A column has no line to join: the character is a line of its own,
        // as wide as its advance is long.
        const RgbColor* colour = state->getFillColor();
        beginFragmentAt(y1, state->deviceFontSize(), fontNameOf(state), colour->r, colour->g,
                        colour->b, current && current->hexGlyphNames);
        w = std::sqrt(w * w + h * h);
    } else if (isJumpAhead(x1)) {
        bool hexGlyphNames = current->hexGlyphNames;
        endFragment();
        beginFragment(state, hexGlyphNames);
    }
    if (!current)
        return;
    // A map entry of nothing but unshowable characters (a symbol font's
    // private use codes) leaves the code to its glyph name where it has one.
    unsigned chars[maxCharactersPerCode];
    int count = unicodeTextOf(state, code, chars, maxCharactersPerCode);
    const char* name = code <= 0xff ? glyphNameOf(state, static_cast<int>(code)) : nullptr;
    if (count > 0 && (!name || anyShown(chars, count)))
        current->addCharacters(x1, w, chars, count);
    else
        current->addTextCode(x1, w,
                             code <= 0xff ? textCodeOf(state, static_cast<unsigned char>(code),
                                                       current->hexGlyphNames)
                                          : -1);
}

void PageText::beginFragmentAt(double y, double fontSize, const ByteString* fontName, double red,
                               double green, double blue, bool hexGlyphNames) {
    if (current)
        endFragment();
    if (fragmentCount >= maxFragmentsPerPage) {
        if (!fragmentsDropped)
            reportError(-1, "Too many text fragments on one page; the rest is ignored");
        fragmentsDropped = true;
        return;
    }
    int fontIndex = TextFragment::noFont;
    if (fontName) {
        HtmlFont font(fontName, truncatedInt(fontSize), TextColor(red, green, blue));
        fontIndex = fonts->addFont(font);
    }
    double top = y - 0.95 * fontSize;
    current = new TextFragment(top, top + 1.3 * fontSize, hexGlyphNames, fontIndex, fontName);
}

void PageText::learnPageSize(double width, double height) {
    if (pageWidth != 0)
        return;
    pageWidth = truncatedInt(width);
    pageHeight = truncatedInt(height);
}

void PageText::setPageBox(double width, double height) {
    hasPageBox = true;
    pageBoxWidth = width;
    pageBoxHeight = height;
}

bool PageText::isJumpAhead(double x) const {
    int n = current ? current->getLength() : 0;
    if (n < 1)
        return false;
    return x - current->charRightAt(n - 1) > 0.1 * (current->yMax - current->yMin);
}

void PageText::addGlyph(double x, double w, const char* glyphName) {
    if (current)
        current->addGlyph(x, w, glyphName);
}

void PageText::endFragment() {
    if (!current)
        return;
    if (current->getLength() == 0) {
        delete current;
    } else if (last) {
        last->next = current;
        last = current;
        ++fragmentCount;
    } else {
        first = last = current;
        ++fragmentCount;
    }
    current = nullptr;
}

void PageText::appendLink(const HtmlLink& link) {
    links->appendLink(link);
}

void PageText::buildMarkup() {
    for (TextFragment* f = first; f; f = f->next) {
        ByteString* markup = escapedHtmlText(f->getText(), f->wideCharacters());
        // The style class is shared by fonts of other names; bold and italic
        // are the fragment's own font's.
        if (f->fontIndex != TextFragment::noFont) {
            ByteString* styled = HtmlFont::markBoldItalic(f->getFontName(), markup);
            delete markup;
            markup = styled;
        }
        int link = links->findLink(f->xMin, f->yMin, f->xMax, f->yMax);
        if (link != PageLinks::none)
            markup = links->linkAt(link).wrap(markup);
        f->setMarkup(markup);
    }
}

void PageText::mergeFragments() {
    TextFragment* f = first;
    while (f && f->next) {
        TextFragment* g = f->next;
        if (!continuesLine(f, g)) {
            f = g;
            continue;
        }
        double h = f->yMax - f->yMin;
        f->absorb(g, g->xMin - f->xMax > 0.1 * h);
        f->next = g->next;
        if (last == g)
            last = f;
        delete g;
    }
}

void PageText::writePage(HtmlFile* out, bool complexLayout, double scale, bool cssPositions) const {
    cssPositions = cssPositions && complexLayout;
    if (complexLayout)
        writeStyleSheet(out, scale);
    if (cssPositions)
        PageDocument::writePageBlockStart(
            out, pixelPosition(hasPageBox ? pageBoxWidth : pageWidth, scale),
            pixelPosition(hasPageBox ? pageBoxHeight : pageHeight, scale));
    for (const Image& image : *images)
        writeImage(out, image, complexLayout, scale, cssPositions);
    for (const TextFragment* f = first; f; f = f->next)
        writeFragment(out, f, complexLayout, scale, cssPositions);
    if (cssPositions)
        PageDocument::writePageBlockEnd(out);
    if (complexLayout)
        out->write("</body>\n</html>\n");
}

// The page box rule, one rule per font of the page, and the start of the
// body; the page box is a tenth larger than the page.
void PageText::writeStyleSheet(HtmlFile* out, double scale) const {
    out->write("<style type=\"text/css\">\n<!--\n");
    out->write(".pg{position:absolute;top:0px;left:0px;height:");
    out->writeNumber(truncatedInt(pageHeight * scale * 1.1 + 0.5));
    out->write(";width:");
    out->writeNumber(truncatedInt(pageWidth * scale * 1.1 + 0.5));
    out->write(";}\n\n");
    for (int i = 0; i < fonts->count(); ++i) {
        ByteString* rule = fonts->styleRule(i);
        out->write(rule);
        out->write("\n");
        delete rule;
    }
    out->write("-->\n</style>\n");
    out->write("</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n");
    out->write("<div class=\"pg\"></div>\n");
}

void PageText::writeFragment(HtmlFile* out, const TextFragment* f, bool complexLayout, double scale,
                             bool cssPositions) const {
    if (!complexLayout) {
        out->write(f->getMarkup());
        out->write("<br>\n");
        return;
    }
    PageDocument::writePlacementStart(out, pixelPosition(f->yMin, scale),
                                      pixelPosition(f->xMin, scale), cssPositions);
    if (f->fontIndex != TextFragment::noFont) {
        ByteString* span = fonts->wrapInStyle(f->fontIndex, f->getMarkup());
        out->write(span);
        delete span;
    } else {
        out->write(f->getMarkup());
    }
    PageDocument::writePlacementEnd(out, cssPositions);
}

// Images come before the text, each in its layer in the complex layout and
// on a line of its own otherwise; an image inside a link area is the
// anchor's content.
void PageText::writeImage(HtmlFile* out, const Image& image, bool complexLayout, double scale,
                          bool cssPositions) const {
    ByteString* tag = image.imageTag();
    int link = links->findLink(image.getX(), image.getY(), image.getX() + image.getWidth(),
                               image.getY() + image.getHeight());
    if (link != PageLinks::none)
        tag = links->linkAt(link).wrap(tag);
    if (complexLayout) {
        PageDocument::writePlacementStart(out, pixelPosition(image.getY(), scale),
                                          pixelPosition(image.getX(), scale), cssPositions);
        out->write(tag);
        PageDocument::writePlacementEnd(out, cssPositions);
    } else {
        out->write(tag);
        out->write("<br>\n");
    }
    delete tag;
}

void PageText::deleteFragments() {
    delete current;
    current = nullptr;
    while (first) {
        TextFragment* next = first->next;
        delete first;
        first = next;
    }
    last = nullptr;
}

void PageText::clear() {
    deleteFragments();
    fragmentCount = 0;
    fragmentsDropped = false;
    delete fonts;
    fonts = new FontList();
    delete images;
    images = new GVector<Image>();
    delete links;
    links = new PageLinks();
}
