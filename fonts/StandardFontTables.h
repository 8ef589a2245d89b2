// The raw tables behind the built-in encodings and the standard fonts: glyph
// names per code (null where a code has no name) and advance widths in
// thousandths of the font size, indexed by the codes of each font's built-in
// encoding. StandardFontTables.cpp is written by
// fonts/tools/make_standard_font_tables.py from the fonts' published metrics;
// nothing here is built at run time and nothing is ever freed.
#pragma once

#include <cstdint>

// Sizes of the built-in name tables.
enum {
    standardLatinSize = 335,
    symbolSize = 257,
    zapfDingbatsSize = 270,
    macRomanSize = 256,
    winAnsiSize = 256
};

extern const char* const standardLatinNames[standardLatinSize];
extern const char* const symbolNames[symbolSize];
extern const char* const zapfDingbatsNames[zapfDingbatsSize];
extern const char* const macRomanNames[macRomanSize];
extern const char* const winAnsiNames[winAnsiSize];

// Widths of the twelve Latin fonts follow the standard Latin codes; Symbol
// and ZapfDingbats follow their own tables.
extern const uint16_t courierWidths[standardLatinSize];
extern const uint16_t courierBoldWidths[standardLatinSize];
extern const uint16_t courierBoldObliqueWidths[standardLatinSize];
extern const uint16_t courierObliqueWidths[standardLatinSize];
extern const uint16_t helveticaWidths[standardLatinSize];
extern const uint16_t helveticaBoldWidths[standardLatinSize];
extern const uint16_t helveticaBoldObliqueWidths[standardLatinSize];
extern const uint16_t helveticaObliqueWidths[standardLatinSize];
extern const uint16_t symbolWidths[symbolSize];
extern const uint16_t timesBoldWidths[standardLatinSize];
extern const uint16_t timesBoldItalicWidths[standardLatinSize];
extern const uint16_t timesItalicWidths[standardLatinSize];
extern const uint16_t timesRomanWidths[standardLatinSize];
extern const uint16_t zapfDingbatsWidths[zapfDingbatsSize];
