#include "html/StateFont.h"

#include "content/GraphicsState.h"
#include "fonts/FontInfo.h"
#include "html/GlyphText.h"

const ByteString* fontNameOf(const GraphicsState* state) {
    const FontInfo* font = state->getFont();
    return font ? font->baseFontName() : nullptr;
}

int textCodeOf(const GraphicsState* state, unsigned char code, bool hexGlyphNames) {
    FontInfo* font = state->getFont();
    return font ? GlyphText::of(font)->textCode(code, hexGlyphNames) : -1;
}

bool hasHexGlyphNames(const GraphicsState* state) {
    FontInfo* font = state->getFont();
    return font && GlyphText::of(font)->hasHexGlyphNames();
}
