/*
 * Builds a font's table of text codes by running the glyph names of its 256 codes through
 * Latin1Text, and hands back the same table on later calls.
 */
#include "html/GlyphText.h"

#include "html/Latin1Text.h"

#include <memory>

GlyphText::GlyphText(const FontInfo* font) : hexGlyphNames(false) {
    for (int code = 0; code < 256; ++code) {
        const char* name = font->glyphNameOf(code);
        if (name && Latin1Text::isHexGlyphName(name))
            hexGlyphNames = true;
        for (int hex = 0; hex < 2; ++hex)
            codes[hex][code] =
                static_cast<int16_t>(name ? Latin1Text::codeOfGlyphName(name, hex != 0) : -1);
    }
}

const GlyphText* GlyphText::of(FontInfo* font) {
    if (!font->attachment())
        font->attach(std::unique_ptr<FontAttachment>(new GlyphText(font)));
    // The cast holds only while nothing but a GlyphText is attached to a font.
    return static_cast<const GlyphText*>(font->attachment());
}
