// What the HTML side reads of the graphics state's current font: its name,
// the glyph name of a code and the text code that name gives (through the
// font's GlyphText). The name and glyph name are null, and the text code is
// -1, when the state has no font or the font has no such name; the font
// keeps ownership.
#pragma once

class ByteString;
class GraphicsState;

const ByteString* fontNameOf(const GraphicsState* state);
const char* glyphNameOf(const GraphicsState* state, int code);
int textCodeOf(const GraphicsState* state, unsigned char code, bool hexGlyphNames);
// Whether the state's font names any glyph in hexadecimal; false without one.
bool hasHexGlyphNames(const GraphicsState* state);
