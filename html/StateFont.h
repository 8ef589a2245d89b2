// What the HTML side reads of the graphics state's current font: its name
// and, through the font's GlyphText, the text code of a byte code. The name
// is null, and the text code -1, when the state has no font or the font has
// no such name; the font keeps ownership.
#pragma once

class ByteString;
class GraphicsState;

const ByteString* fontNameOf(const GraphicsState* state);
int textCodeOf(const GraphicsState* state, unsigned char code, bool hexGlyphNames);
// Whether the state's font names any glyph in hexadecimal; false without one.
bool hasHexGlyphNames(const GraphicsState* state);
