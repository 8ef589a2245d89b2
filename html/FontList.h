// The distinct fonts of one page, in the order in which the page first used
// them. A font's index is the number of its style class ("ft0", "ft1", ...)
// in the complex layout; fonts of the same style (size, family, colour) share
// one entry, whatever their names. The list owns copies of its fonts.
#pragma once

#include "base/GVector.h"
#include "html/HtmlFont.h"

#include <cstdint>
#include <unordered_map>

class FontList {
public:
    FontList() = default;
    FontList(const FontList&) = delete;
    FontList& operator=(const FontList&) = delete;

    // The index of the first entry of the same style, else of a copy of font
    // appended at the end.
    int addFont(const HtmlFont& font);
    const HtmlFont& getFont(int index) const { return fonts[index]; }
    int count() const { return fonts.size(); }

    // New strings for the caller: the style class rule of an entry, and
    // content inside a span of that class.
    ByteString* styleRule(int index) const;
    ByteString* wrapInStyle(int index, const ByteString* content) const;

private:
    // Size, family and colour packed into one key; equal keys are exactly
    // the fonts of the same style.
    static uint64_t styleKey(const HtmlFont& font);

    GVector<HtmlFont> fonts;
    // Style to index, so that a page with a new style on every fragment
    // does not compare each one with all before it.
    std::unordered_map<uint64_t, int> indexOfStyle;
};
