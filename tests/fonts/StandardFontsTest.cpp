/*
 * Checks the width tables of the standard fonts and the two ways to reach them: by exact name
 * through findStandardFont, and by style flags through substitutionIndex and substitutionWidths. A
 * width table is indexed by the codes of its font's encoding, so a glyph's width is found by
 * turning its name into a code first. The two kinds of index number the fonts differently and must
 * not be exchanged.
 */
#include "fonts/StandardFonts.h"
#include "fonts/BuiltinEncodings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives -1 for an unknown font as well as for a glyph its encoding lacks. The widths expected in
// these tests are positive, so a failed lookup cannot pass for one.
int widthOfGlyph(const char* font, const char* glyph) {
    int index = findStandardFont(font, static_cast<int>(strlen(font)));
    if (index < 0)
        return -1;
    int code = standardFonts[index].encoding->codeOf(glyph);
    return code < 0 ? -1 : standardFonts[index].widths[code];
}

TEST(StandardFontsTest, KnownWidths) {
    struct Case {
        const char* font;
        const char* glyph;
        int width;
    } cases[] = {
        {"Helvetica", "space", 278},      {"Helvetica", "A", 667},
        {"Helvetica", "a", 556},          {"Helvetica", "Aacute", 667},
        {"Helvetica", "minus", 584},      {"Helvetica", "zcaron", 500},
        {"Helvetica-Bold", "space", 278}, {"Helvetica-Bold", "A", 722},
        {"Helvetica-Bold", "a", 556},     {"Times-Roman", "space", 250},
        {"Times-Roman", "A", 722},        {"Times-Roman", "a", 444},
        {"Times-Roman", "emdash", 1000},  {"Times-Roman", "minus", 564},
        {"Times-Italic", "A", 611},       {"Times-BoldItalic", "A", 667},
        {"Symbol", "space", 250},         {"Symbol", "Alpha", 722},
        {"Symbol", "alpha", 631},         {"Symbol", "apple", 790},
        {"ZapfDingbats", "space", 278},   {"ZapfDingbats", "a1", 974},
        {"ZapfDingbats", "a205", 509},    {"ZapfDingbats", "a96", 334},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widthOfGlyph(c.font, c.glyph), c.width) << c.font << " " << c.glyph;
}

// The metric files the tables are made from give the fraction slash of the
// Helvetica fonts 278; the published width is 167, as in the Times fonts.
TEST(StandardFontsTest, PublishedFractionWidth) {
    const char* fonts[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                           "Helvetica-BoldOblique", "Times-Roman"};
    for (const char* font : fonts)
        EXPECT_EQ(widthOfGlyph(font, "fraction"), 167) << font;
    EXPECT_EQ(widthOfGlyph("Courier", "fraction"), 600);
}

// A width of 0 stands for an unnamed code and is checked both ways, so a table shifted against its
// encoding shows up where named and unnamed codes meet. A table needs an entry for each code of
// its encoding, those above 255 included.
TEST(StandardFontsTest, TablesFollowTheirEncodings) {
    for (int i = 0; i < standardFontCount; ++i) {
        const StandardFont& font = standardFonts[i];
        for (int code = 0; code < font.encoding->getSize(); ++code) {
            bool named = font.encoding->nameOf(code) != nullptr;
            EXPECT_EQ(named, font.widths[code] != 0) << font.name << " code " << code;
            // Seven characters cover Courier and its bold and oblique forms alike.
            if (named && strncmp(font.name, "Courier", 7) == 0) {
                EXPECT_EQ(font.widths[code], 600) << font.name << " code " << code;
            }
        }
    }
}

// Case, a subset prefix, a style suffix or a missing last letter each make a name unknown. The
// length is passed separately, so a name of nine bytes with a zero byte after "Courier" is not cut
// down to a match.
TEST(StandardFontsTest, NamesMatchExactly) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {"Courier", 0},       {"Helvetica", 4}, {"Symbol", 8},          {"Times-Roman", 12},
        {"ZapfDingbats", 13}, {"Arial", -1},    {"Helvetica,Bold", -1}, {"ABCDEF+Helvetica", -1},
        {"helvetica", -1},    {"Helvetic", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findStandardFont(c.name, static_cast<int>(strlen(c.name))), c.index) << c.name;
    // A zero byte inside a name is part of it.
    EXPECT_EQ(findStandardFont("Courier\0X", 9), -1);
}

// The family gives the base, 0 for fixed, 4 for sans and 8 for serif; italic adds 1 and bold 2, so
// serif bold italic is 8 + 2 + 1 = 11. Fixed wins over serif, as the first row shows.
TEST(StandardFontsTest, SubstitutionIndexRule) {
    struct Case {
        const char* label;
        bool fixed, serif, bold, italic;
        int index;
        const char* widthsOf;
    } cases[] = {
        {"fixed", true, true, false, false, 0, "Courier"},
        {"fixed italic", true, false, false, true, 1, "Courier-Oblique"},
        {"fixed bold", true, false, true, false, 2, "Courier-Bold"},
        {"fixed bold italic", true, false, true, true, 3, "Courier-BoldOblique"},
        {"sans", false, false, false, false, 4, "Helvetica"},
        {"sans italic", false, false, false, true, 5, "Helvetica-Oblique"},
        {"sans bold", false, false, true, false, 6, "Helvetica-Bold"},
        {"sans bold italic", false, false, true, true, 7, "Helvetica-BoldOblique"},
        {"serif", false, true, false, false, 8, "Times-Roman"},
        {"serif italic", false, true, false, true, 9, "Times-Italic"},
        {"serif bold", false, true, true, false, 10, "Times-Bold"},
        {"serif bold italic", false, true, true, true, 11, "Times-BoldItalic"},
    };
    for (const auto& c : cases) {
        int index = substitutionIndex(c.fixed, c.serif, c.bold, c.italic);
        EXPECT_EQ(index, c.index) << c.label;
        // The font is looked up by name because the numbers differ: Times-Roman is 8 as a
        // substitution but 12 in standardFonts, where Symbol has 8.
        int font = findStandardFont(c.widthsOf, static_cast<int>(strlen(c.widthsOf)));
        EXPECT_EQ(substitutionWidths(index), standardFonts[font].widths) << c.label;
    }
}

} // namespace
