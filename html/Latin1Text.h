// The text encoding of the HTML output: glyph names to ISO Latin-1 bytes.
// Codes 32 to 126 and 161 to 255 carry the Latin-1 names of their glyphs
// (39 is quoteright, 45 minus, 96 quoteleft, and 173 endash); codes 256 to
// 278 name glyphs outside Latin-1 (ligatures, dashes, typographic quotes)
// that are written as short ASCII substitutes. Names that are not in the
// table are read as numbers where they look like one (fonts that name their
// glyphs g65, 65 or, in hexadecimal, C41).
#pragma once

class GlyphEncoding;

class Latin1Text {
public:
    static constexpr int codeCount = 279;
    static constexpr int firstExtensionCode = 256;
    static const char* const glyphNames[codeCount];
    static const char* const latin1Substitutes[codeCount - firstExtensionCode];

    // The code of a name in the table, or -1, through the reverse hash of
    // latin1TextEncoding, the table as a glyph encoding.
    static int codeOf(const char* name);
    // The code for a glyph name as the text assembly reads it: the table's
    // code, else the value the name spells as a number (a letter and two
    // hexadecimal digits when hexGlyphNames is set, decimal digits
    // otherwise), else -1. Numbers above 255 give -1.
    static int codeOfGlyphName(const char* name, bool hexGlyphNames);
    // A name that only reads as a hexadecimal number: "B", "C" or "G" and
    // two more bytes of which at least one is a letter a to f (either case).
    // A font with such a name names all its glyphs in hexadecimal.
    static bool isHexGlyphName(const char* name);
    // A character of a font's ToUnicode text as the page shows it: itself,
    // a space for a tab or a line end, or 0 when it cannot be shown (control
    // characters, surrogates without their partner, private use characters,
    // the two noncharacters at the end of every plane).
    static unsigned shownCharacter(unsigned c);
    // The letters of a Latin ligature character (U+FB00 to U+FB06), which
    // the page writes as letters as it does the ligature glyphs; null for
    // any other character.
    static const char* ligatureLetters(unsigned c);
    // The substitute text of an extension code (256 to 278).
    static const char* substituteOf(int code) {
        return latin1Substitutes[code - firstExtensionCode];
    }
};

extern const GlyphEncoding latin1TextEncoding;
