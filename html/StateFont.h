// What the HTML side reads of the graphics state's current font: its name,
// the glyph name of a code, the text its ToUnicode map gives a code, and
// whether its text runs down the page. Names are null when the state has no
// font, or the font has no such name; the font keeps ownership.
#pragma once

class ByteString;
class GraphicsState;

const ByteString* fontNameOf(const GraphicsState* state);
const char* glyphNameOf(const GraphicsState* state, int code);
// The characters of the code's ToUnicode entry (at most max); 0 for none.
int unicodeTextOf(const GraphicsState* state, unsigned code, unsigned* chars, int max);
bool isVerticalFont(const GraphicsState* state);
