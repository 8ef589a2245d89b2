// The encodings built into the converter, made once at start-up from the
// static name tables and never changed: fonts take private copies of them
// (GlyphEncoding::copy) before writing to one. Their names are borrowed from
// the tables, so destroying them at exit frees nothing.
#pragma once

#include "fonts/GlyphEncoding.h"

// The standard Latin text encoding with 79 extension codes (256..334) for
// the accented letters and symbols that the standard fonts hold.
extern const GlyphEncoding standardLatinEncoding;
// The built-in encodings of the Symbol (257 codes) and ZapfDingbats (270
// codes) standard fonts; glyphs without a code of their own sit above 255.
extern const GlyphEncoding symbolEncoding;
extern const GlyphEncoding zapfDingbatsEncoding;
extern const GlyphEncoding macRomanEncoding;
extern const GlyphEncoding winAnsiEncoding;
// The 256 text codes of standardLatinEncoding alone, as font programs that
// declare the standard encoding use it.
extern const GlyphEncoding fontProgramStandardEncoding;
