// The 14 standard fonts that every document may use without embedding them:
// each has a name, a built-in encoding and a width table indexed by the codes
// of that encoding (thousandths of the font size). Fonts without a name of
// their own and without widths borrow one of twelve Latin width tables,
// chosen by pitch, serif, weight and slant. All of it is static data.
#pragma once

#include "fonts/GlyphEncoding.h"

#include <cstdint>

struct StandardFont {
    const char* name;
    const uint16_t* widths;
    const GlyphEncoding* encoding;
};

enum { standardFontCount = 14, substitutionCount = 12 };

extern const StandardFont standardFonts[standardFontCount];

// The entry whose name equals the n bytes at `name` exactly, or -1.
int findStandardFont(const char* name, int n);

// Index = base + 2 if bold + 1 if italic; base 0 for fixed pitch, else 8 for
// serif, else 4. The tables follow the standard Latin codes.
int substitutionIndex(bool fixedPitch, bool serif, bool bold, bool italic);
const uint16_t* substitutionWidths(int index);
