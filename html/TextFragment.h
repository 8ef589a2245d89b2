// One run of characters on one line in one font, as the page collects it:
// a box in device units (y growing downwards), the plain Latin-1 text, the
// right edge of every byte of that text, and, once the page is finished, the
// HTML markup of the run. The vertical extent is fixed when the fragment is
// begun; the horizontal one grows with every character added.
//
// Fragments form the page's list through next; PageText owns them. A
// fragment owns its text, its edges, its markup and a copy of the name of
// the font it is drawn in, which alone says whether it is bold or italic:
// fonts of one style share a style class whatever their names.
#pragma once

#include "base/ByteString.h"

class TextFragment {
public:
    static constexpr int noFont = -1;

    // fontName is null for a font without a name.
    TextFragment(double top, double bottom, bool hexNames, int font,
                 const ByteString* fontName = nullptr);
    ~TextFragment();

    TextFragment(const TextFragment&) = delete;
    TextFragment& operator=(const TextFragment&) = delete;

    // Adds the glyph of that name (null when the font names none) drawn at x
    // with advance w. A name in the text encoding gives its Latin-1 byte, or
    // its substitute, whose bytes share the advance evenly; a name read as a
    // number gives that byte; anything else, and the byte 0, gives a space.
    void addGlyph(double x, double w, const char* glyphName);
    // The same for a glyph whose name was already read into its text code
    // (a code of Latin1Text, or -1 for a name it does not know).
    void addTextCode(double x, double w, int code);
    // Adds the characters of a code's ToUnicode text drawn at x with advance
    // w, which they share evenly: a Latin-1 character as its byte, any other
    // as one byte of text (a question mark) that stands for the character
    // (wideCharacters). Characters that cannot be shown are dropped; when
    // none is left, the advance goes to the character before.
    void addCharacters(double x, double w, const unsigned* chars, int count);

    // Takes g's text, edges and markup behind its own, with one space (and a
    // space and a line feed in the markup) between them when asked; the box
    // grows to hold g's. g itself is left to the caller.
    void absorb(const TextFragment* g, bool withSpace);

    int getLength() const { return text.getLength(); }
    const ByteString* getText() const { return &text; }
    const ByteString* getMarkup() const { return &markup; }
    const ByteString* getFontName() const { return &fontName; }
    void setMarkup(ByteString* newMarkup);
    double charRightAt(int i) const { return charRight[i]; }
    // One entry per byte of text: 0, or the character outside Latin-1 that
    // the byte stands for; null while the text has no such character.
    const unsigned* wideCharacters() const { return wide; }
    int charRightCapacity() const { return capacity; }

    double xMin;
    double xMax;
    double yMin;
    double yMax;
    TextFragment* next;
    bool hexGlyphNames;
    int fontIndex;

private:
    void reserveEdges(int count);
    void makeWide();

    ByteString text;
    double* charRight;
    unsigned* wide;
    int capacity;
    ByteString markup;
    ByteString fontName;
};
