// The text each one-byte code of a font produces on the HTML side, worked
// out once per font from its glyph names and kept with the font as its
// attachment, so that showing a glyph is a table lookup and a font change
// reads one flag. A code's text code is what Latin1Text::codeOfGlyphName
// gives for its glyph name (-1 for a code without a name), read once with
// decimal and once with hexadecimal numbered names, since a fragment keeps
// the reading of the font it was begun in.
#pragma once

#include "fonts/FontInfo.h"

#include <cstdint>

class GlyphText final : public FontAttachment {
public:
    explicit GlyphText(const FontInfo* font);

    // The font's table, made and attached on first use.
    static const GlyphText* of(FontInfo* font);

    // Some glyph of the font has a name that only reads as hexadecimal.
    bool hasHexGlyphNames() const { return hexGlyphNames; }
    // The text code of a byte code: a Latin-1 byte, an extension code of
    // Latin1Text, or -1.
    int textCode(unsigned char code, bool hexNames) const { return codes[hexNames][code]; }

private:
    bool hexGlyphNames;
    int16_t codes[2][256];
};
