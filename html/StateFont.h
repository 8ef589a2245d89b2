// What the HTML side reads of the graphics state's current font: its name
// and the glyph name of a code. Both are null when the state has no font,
// or the font has no such name; the font keeps ownership.
#pragma once

class ByteString;
class GraphicsState;

const ByteString* fontNameOf(const GraphicsState* state);
const char* glyphNameOf(const GraphicsState* state, int code);
