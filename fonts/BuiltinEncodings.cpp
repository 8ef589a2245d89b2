/*
 * Builds each encoding from a static name table and its size. Two share standardLatinNames; the
 * one limited to 256 leaves out the extension codes.
 */
#include "fonts/BuiltinEncodings.h"

#include "fonts/StandardFontTables.h"

const GlyphEncoding standardLatinEncoding(standardLatinNames, standardLatinSize);
const GlyphEncoding symbolEncoding(symbolNames, symbolSize);
const GlyphEncoding zapfDingbatsEncoding(zapfDingbatsNames, zapfDingbatsSize);
const GlyphEncoding macRomanEncoding(macRomanNames, macRomanSize);
const GlyphEncoding winAnsiEncoding(winAnsiNames, winAnsiSize);
const GlyphEncoding fontProgramStandardEncoding(standardLatinNames, 256);
