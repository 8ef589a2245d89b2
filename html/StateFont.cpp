/*
 * Each query fetches the current font from the graphics state anew on every call, so nothing is
 * cached when the font changes; text codes and the hexadecimal test go through the font's
 * GlyphText, the rest to the font itself.
 */
#include "html/StateFont.h"

#include "content/GraphicsState.h"
#include "fonts/FontInfo.h"
#include "html/GlyphText.h"

const ByteString* fontNameOf(const GraphicsState* state) {
    const FontInfo* font = state->getFont();
    return font ? font->baseFontName() : nullptr;
}

const char* glyphNameOf(const GraphicsState* state, int code) {
    const FontInfo* font = state->getFont();
    return font ? font->glyphNameOf(code) : nullptr;
}

// The code is a single byte here, while unicodeTextOf takes a full unsigned.
int textCodeOf(const GraphicsState* state, unsigned char code, bool hexGlyphNames) {
    FontInfo* font = state->getFont();
    return font ? GlyphText::of(font)->textCode(code, hexGlyphNames) : -1;
}

bool hasHexGlyphNames(const GraphicsState* state) {
    FontInfo* font = state->getFont();
    return font && GlyphText::of(font)->hasHexGlyphNames();
}

int unicodeTextOf(const GraphicsState* state, unsigned code, unsigned* chars, int max) {
    const FontInfo* font = state->getFont();
    return font ? font->unicodeOf(code, chars, max) : 0;
}

bool isVerticalFont(const GraphicsState* state) {
    const FontInfo* font = state->getFont();
    return font && font->isVertical();
}
