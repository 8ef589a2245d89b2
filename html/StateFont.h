// What the HTML side reads of the graphics state's current font: its name,
// the glyph name of a code and, through the font's GlyphText, the text code
// that name gives, the text its ToUnicode map gives a code, and whether its
// text runs down the page. Names are null, and text codes -1, when the state
// has no font, or the font has no such name; the font keeps ownership.
#pragma once

class ByteString;
class GraphicsState;

const ByteString* fontNameOf(const GraphicsState* state);
const char* glyphNameOf(const GraphicsState* state, int code);
int textCodeOf(const GraphicsState* state, unsigned char code, bool hexGlyphNames);
// Whether the state's font names any glyph in hexadecimal; false without one.
bool hasHexGlyphNames(const GraphicsState* state);
// The characters of the code's ToUnicode entry (at most max); 0 for none.
int unicodeTextOf(const GraphicsState* state, unsigned code, unsigned* chars, int max);
bool isVerticalFont(const GraphicsState* state);
