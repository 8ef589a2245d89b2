// A font as HTML can show it: a pixel size, one of four CSS families, a
// colour and the bold and italic bits read from the font's name. Text
// fragments are drawn in one HtmlFont each; a page keeps its distinct fonts in
// a FontList, where the index of a font is the number of its style class.
//
// The pixel size is the font size times fontScale (the converter's scale,
// set once by the HTML device), less one. A font whose name is one of the
// thirteen standard text fonts, alone or after a subset tag ("ABCDEF+"),
// gets that font's family; every other name gets defaultFamily ("Times").
// An HtmlFont owns a copy of its full name, tag included.
#pragma once

#include "base/ByteString.h"
#include "html/TextColor.h"

struct StandardFontFamily {
    const char* fontName;
    const char* family;
};

class HtmlFont {
public:
    // Rows 0 to 12 are the standard text fonts; row 13, a single space, is
    // the row of every other name.
    static constexpr int defaultFamilyIndex = 13;
    static const StandardFontFamily standardFontFamilies[defaultFamilyIndex + 1];
    static double fontScale;
    static ByteString defaultFamily;

    HtmlFont();
    HtmlFont(const ByteString* name, int size, const TextColor& colour);
    HtmlFont(const HtmlFont& other);
    HtmlFont& operator=(const HtmlFont& other);
    HtmlFont(HtmlFont&&) = default;
    HtmlFont& operator=(HtmlFont&&) = default;
    ~HtmlFont() = default;

    // Equal size, family and colour; the name and the style bits do not count.
    bool sameStyle(const HtmlFont& other) const;

    int getSize() const { return size; }
    bool isBold() const { return bold; }
    bool isItalic() const { return italic; }
    int getFamilyIndex() const { return familyIndex; }
    const TextColor& getColour() const { return colour; }
    // New strings for the caller.
    ByteString* getName() const { return name.copy(); }
    ByteString* getFamily() const;

    // The text inside "<b>" .. "</b>" when the name says bold, and that inside
    // "<i>" .. "</i>" when it says italic or oblique; a new string.
    static ByteString* markBoldItalic(const ByteString* fontName, const ByteString* text);

private:
    int size;
    bool italic;
    bool bold;
    int familyIndex;
    ByteString name;
    TextColor colour;
};
