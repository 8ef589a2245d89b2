/*
 * Maps glyph names to codes and decides how characters can be shown. A name is looked up in the
 * table first, through the encoding built over it; when that misses, its spelling is read as a
 * number, in hexadecimal or decimal as the caller asks. The character functions work on Unicode
 * values instead and use neither the table nor the encoding. Nothing here changes after start-up,
 * so calls may come in any order.
 */
#include "html/Latin1Text.h"

#include "base/HexDigit.h"
#include "fonts/GlyphEncoding.h"

#include <cstring>

// clang-format off
const char* const Latin1Text::glyphNames[Latin1Text::codeCount] = {
    // 0 to 31: control codes, no names
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,
    // 32 to 126
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright",
    "parenleft", "parenright", "asterisk", "plus", "comma", "minus", "period", "slash", "zero",
    "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon",
    "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
    "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore", "quoteleft", "a", "b", "c", "d", "e",
    "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x",
    "y", "z", "braceleft", "bar", "braceright", "asciitilde",
    // 127 to 160: no names
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    // 161 to 255 (173 is endash here)
    "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section", "dieresis",
    "copyright", "ordfeminine", "guillemotleft", "logicalnot", "endash", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph",
    "periodcentered", "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter",
    "onehalf", "threequarters", "questiondown", "Agrave", "Aacute", "Acircumflex", "Atilde",
    "Adieresis", "Aring", "AE", "Ccedilla", "Egrave", "Eacute", "Ecircumflex", "Edieresis",
    "Igrave", "Iacute", "Icircumflex", "Idieresis", "Eth", "Ntilde", "Ograve", "Oacute",
    "Ocircumflex", "Otilde", "Odieresis", "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex",
    "Udieresis", "Yacute", "Thorn", "germandbls", "agrave", "aacute", "acircumflex", "atilde",
    "adieresis", "aring", "ae", "ccedilla", "egrave", "eacute", "ecircumflex", "edieresis",
    "igrave", "iacute", "icircumflex", "idieresis", "eth", "ntilde", "ograve", "oacute",
    "ocircumflex", "otilde", "odieresis", "divide", "oslash", "ugrave", "uacute", "ucircumflex",
    "udieresis", "yacute", "thorn", "ydieresis",
    // 256 to 278: glyphs outside Latin-1, written as their substitutes
    "Lslash", "OE", "Scaron", "Ydieresis", "Zcaron", "fi", "fl", "ff", "ffi", "ffl", "dotlessi",
    "lslash", "oe", "scaron", "zcaron", "bullet", "ellipsis", "emdash", "hyphen", "quotedblleft",
    "quotedblright", "quotesingle", "trademark",
};

// Runs parallel to the tail of glyphNames: entry i belongs to code 256 + i. For example "dotlessi"
// is code 266, so its substitute is entry 10, "i". A glyph added, removed or moved in one array
// needs the same change in the other, and codeCount must follow.
const char* const Latin1Text::latin1Substitutes[Latin1Text::codeCount - Latin1Text::firstExtensionCode] = {
    "L",
    "OE",
    "S",
    "Y",
    "Z",
    "fi",
    "fl",
    "ff",
    "ffi",
    "ffl",
    "i",
    "l",
    "oe",
    "s",
    "z",
    "*",
    "...",
    "-",
    "-",
    "\"",
    "\"",
    "'",
    "TM"
};
// clang-format on

namespace {
// Compares the range directly, so the locale has no say and bytes that are negative in a signed
// char are simply not digits.
bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of the decimal digits at the start of s, stopping before it
// passes 255 (the caller only wants byte values).
int leadingDecimal(const char* s) {
    // With no digit at all the result would be 0, not -1, so the callers check for a digit first.
    int value = 0;
    for (; isDecimalDigit(*s); ++s) {
        value = value * 10 + (*s - '0');
        // Testing after every digit also keeps value from overflowing: it is at most 255 before a
        // step and so at most 2559 after it. "300" goes 3, 30, 300 and gives -1.
        if (value > 255)
            return -1;
    }
    return value;
}

// "B", "C" or "G" followed by two hexadecimal digits, as some font makers
// name their glyphs.
int hexNumberedGlyph(const char* name, size_t length) {
    // The length is checked before any byte is looked at, so the indices below stay inside the
    // name.
    if (length != 3 || (name[0] != 'B' && name[0] != 'C' && name[0] != 'G'))
        return -1;
    int high = hexDigitValue(name[1]);
    int low = hexDigitValue(name[2]);
    if (high < 0 || low < 0)
        return -1;
    // "C41" gives 4 * 16 + 1 = 65, the code of "A". Two digits cannot exceed 255, so no range
    // check is needed here.
    return high * 16 + low;
}

// "65" or "65x" (two or three bytes beginning with two digits), or a letter
// prefix before digits in names of three to five bytes ("g65", "cid7").
int decimalNumberedGlyph(const char* name, size_t length) {
    // Tested before the prefix form, so that "123" is read whole as 123 and not from its second
    // byte as 23. In "65x" the reading stops at the "x" and gives 65.
    if ((length == 2 || length == 3) && isDecimalDigit(name[0]) && isDecimalDigit(name[1]))
        return leadingDecimal(name);
    // The first byte is skipped whatever it is: "g65" is read from its "6" and gives 65.
    if (length >= 3 && length <= 5 && isDecimalDigit(name[1]))
        return leadingDecimal(name + 1);
    return -1;
}
bool isHexLetter(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

// The table holds only constant pointers, which are in place before any constructor runs, so the
// encoding can be built from it during start-up.
const GlyphEncoding latin1TextEncoding(Latin1Text::glyphNames, Latin1Text::codeCount);

int Latin1Text::codeOf(const char* name) {
    return latin1TextEncoding.codeOf(name);
}

int Latin1Text::codeOfGlyphName(const char* name, bool hexGlyphNames) {
    int code = codeOf(name);
    // A table code can be as high as 278, while the numeric readings below stop at 255. Callers
    // must therefore be ready for extension codes, which need substituteOf rather than a single
    // byte.
    if (code >= 0)
        return code;
    size_t length = strlen(name);
    return hexGlyphNames ? hexNumberedGlyph(name, length) : decimalNumberedGlyph(name, length);
}

unsigned Latin1Text::shownCharacter(unsigned c) {
    // Must come before the control test, which would turn these three into 0 and run the words on
    // either side together.
    if (c == 9 || c == 10 || c == 13)
        return ' ';
    bool control = c < 32 || (c >= 127 && c < 160);
    bool surrogate = c >= 0xd800 && c <= 0xdfff;
    bool privateUse = (c >= 0xe000 && c <= 0xf8ff) || c >= 0xf0000;
    // The mask ignores the plane and the lowest bit, so U+FFFE, U+FFFF, U+1FFFE and U+1FFFF all
    // match with one comparison. The second range is a separate block of noncharacters inside the
    // first plane.
    bool nonCharacter = (c & 0xfffe) == 0xfffe || (c >= 0xfdd0 && c <= 0xfdef);
    if (control || surrogate || privateUse || nonCharacter || c > 0x10ffff)
        return 0;
    return c;
}

const char* Latin1Text::ligatureLetters(unsigned c) {
    // Indexed by the distance from U+FB00, so U+FB03 gives "ffi". The last two entries are equal
    // because U+FB05, with its long s, is also written with a plain "st".
    static const char* const letters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    return c >= 0xfb00 && c <= 0xfb06 ? letters[c - 0xfb00] : nullptr;
}

bool Latin1Text::isHexGlyphName(const char* name) {
    if (strlen(name) != 3 || (name[0] != 'B' && name[0] != 'C' && name[0] != 'G'))
        return false;
    // Two digits alone settle nothing, since "C41" could mean decimal 41 as well as hexadecimal
    // 65; a letter as in "C4F" points to hexadecimal.
    return isHexLetter(name[1]) || isHexLetter(name[2]);
}
