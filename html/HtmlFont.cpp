/*
 * Turns a font name, size and colour into a scaled pixel size, a family and bold and italic flags.
 * The family comes from an exact match against the table of standard names, with the last row as
 * fallback, while the style comes from words found anywhere in the name. The constructor applies
 * the shared fontScale, so a new scale does not reach fonts already made.
 */
#include "html/HtmlFont.h"

#include "html/Truncate.h"

#include <cmath>
#include <cstring>

// The fallback row has to sit at defaultFamilyIndex; the search stops before it, so its name is
// never matched.
const StandardFontFamily HtmlFont::standardFontFamilies[HtmlFont::defaultFamilyIndex + 1] = {
    {"Courier", "Courier"},
    {"Courier-Bold", "Courier"},
    {"Courier-BoldOblique", "Courier"},
    {"Courier-Oblique", "Courier"},
    {"Helvetica", "Helvetica"},
    {"Helvetica-Bold", "Helvetica"},
    {"Helvetica-BoldOblique", "Helvetica"},
    {"Helvetica-Oblique", "Helvetica"},
    {"Symbol", "Symbol"},
    {"Times-Bold", "Times"},
    {"Times-BoldItalic", "Times"},
    {"Times-Italic", "Times"},
    {"Times-Roman", "Times"},
    {" ", "Times"},
};

double HtmlFont::fontScale = 1.0;
ByteString
    HtmlFont::defaultFamily(HtmlFont::standardFontFamilies[HtmlFont::defaultFamilyIndex].family);

namespace {
bool holds(const ByteString* lowerName, const char* word) {
    int n = static_cast<int>(strlen(word));
    for (int i = 0; i + n <= lowerName->getLength(); ++i)
        if (memcmp(lowerName->cString() + i, word, n) == 0)
            return true;
    return false;
}

// Bold and italic as the font's name tells them, letter case ignored.
void readStyleFromName(const ByteString* name, bool* bold, bool* italic) {
    ByteString* lower = name->copy();
    lower->toLowerCase();
    *bold = holds(lower, "bold");
    *italic = holds(lower, "italic") || holds(lower, "oblique");
    delete lower;
}

// A font embedded as a subset is named with a tag of six upper-case letters
// and a plus sign before the name of the whole font ("ABCDEF+Courier"): the
// length of that tag, else 0.
int subsetTagLength(const ByteString* name) {
    const int letters = 6;
    if (name->getLength() <= letters || name->byteAt(letters) != '+')
        return 0;
    for (int i = 0; i < letters; ++i)
        if (name->byteAt(i) < 'A' || name->byteAt(i) > 'Z')
            return 0;
    return letters + 1;
}

// The row of the standard font of that name, a subset tag passed over.
int familyRowOf(const ByteString* name) {
    int skip = subsetTagLength(name);
    const char* bytes = name->cString() + skip;
    // For ABCDEF+Courier 7 of 14 bytes are skipped, leaving 7 to compare. Lengths have to be
    // equal, so Courier-Bold does not stop at the Courier row.
    size_t length = static_cast<size_t>(name->getLength() - skip);
    for (int row = 0; row < HtmlFont::defaultFamilyIndex; ++row) {
        const char* fontName = HtmlFont::standardFontFamilies[row].fontName;
        if (length == strlen(fontName) && memcmp(bytes, fontName, length) == 0)
            return row;
    }
    return HtmlFont::defaultFamilyIndex;
}
} // namespace

HtmlFont::HtmlFont() : size(0), italic(false), bold(false), familyIndex(0) {}

// The scaled size is cut to a whole number and lowered by one: 13 at scale 1.5 is 19.5, then 19,
// then 18.
HtmlFont::HtmlFont(const ByteString* fontName, int s, const TextColor& textColour)
    : size(truncatedInt(std::trunc(s * fontScale) - 1)), italic(false), bold(false),
      familyIndex(familyRowOf(fontName)), name(fontName), colour(textColour) {
    readStyleFromName(fontName, &bold, &italic);
}

HtmlFont::HtmlFont(const HtmlFont& other)
    : size(other.size), italic(other.italic), bold(other.bold), familyIndex(other.familyIndex),
      name(&other.name), colour(other.colour) {}

HtmlFont& HtmlFont::operator=(const HtmlFont& other) {
    // Without this, clearing the name would also empty the text about to be appended.
    if (this == &other)
        return *this;
    size = other.size;
    italic = other.italic;
    bold = other.bold;
    familyIndex = other.familyIndex;
    name.clear()->append(&other.name);
    colour = other.colour;
    return *this;
}

// Bold, italic and the name are left out; FontList's key has to cover the same three fields.
bool HtmlFont::sameStyle(const HtmlFont& other) const {
    return size == other.size && familyIndex == other.familyIndex && colour == other.colour;
}

ByteString* HtmlFont::getFamily() const {
    // The fallback family is read from defaultFamily, not the table, so a change to it also
    // reaches fonts already made.
    if (familyIndex == defaultFamilyIndex)
        return defaultFamily.copy();
    return new ByteString(standardFontFamilies[familyIndex].family);
}

ByteString* HtmlFont::markBoldItalic(const ByteString* fontName, const ByteString* text) {
    bool bold = false;
    bool italic = false;
    readStyleFromName(fontName, &bold, &italic);
    ByteString* result = text->copy();
    // Bold goes in first, so the italic tags end up outside it. The text is not escaped here.
    if (bold)
        result->insert(0, "<b>")->append("</b>");
    if (italic)
        result->insert(0, "<i>")->append("</i>");
    return result;
}
