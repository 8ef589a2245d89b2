#include "html/StateFont.h"

#include "content/GraphicsState.h"
#include "fonts/FontInfo.h"

const ByteString* fontNameOf(const GraphicsState* state) {
    const FontInfo* font = state->getFont();
    return font ? font->baseFontName() : nullptr;
}

const char* glyphNameOf(const GraphicsState* state, int code) {
    const FontInfo* font = state->getFont();
    return font ? font->glyphNameOf(code) : nullptr;
}

int unicodeTextOf(const GraphicsState* state, unsigned code, unsigned* chars, int max) {
    const FontInfo* font = state->getFont();
    return font ? font->unicodeOf(code, chars, max) : 0;
}

bool isVerticalFont(const GraphicsState* state) {
    const FontInfo* font = state->getFont();
    return font && font->isVertical();
}
