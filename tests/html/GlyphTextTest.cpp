/*
 * Checks that the table of text codes made for a font agrees with a direct reading of the font's
 * glyph names. Each row parses a small font dictionary around its Differences array, asks
 * GlyphText::of for the table, checks one chosen code with both readings, and then compares all
 * 256 codes.
 */
#include "html/GlyphText.h"
#include "fonts/FontInfo.h"
#include "html/Latin1Text.h"
#include "support/PdfBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<FontInfo> fontWithDifferences(const std::string& differences) {
    PdfObject dict = parsedObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                  "/Encoding << /Differences [" +
                                  differences + "] >> >>");
    std::unique_ptr<FontInfo> font(new FontInfo("F1", 1, 0, dict.dictValue()));
    // The dictionary object is released while the font lives on; the test reads the glyph names
    // only after this.
    dict.clear();
    return font;
}

} // namespace

// The table answers for every code what reading its glyph name gives, in
// either reading of numbered names, and the flag says whether any name
// reads only as hexadecimal.
TEST(GlyphTextTest, TableHoldsWhatTheGlyphNamesGive) {
    // In a Differences array a number sets the code and the names behind it take consecutive
    // codes, so 65 /A /quoteright puts quoteright at 66. C41 reads as 41 or as 0x41 and leaves the
    // flag off; Cab has no decimal reading and sets it.
    struct Row {
        const char* name;
        const char* differences;
        bool hex;
        int code;
        int decimalText;
        int hexText;
    } rows[] = {
        {"standard names", "65 /A /quoteright", false, 66, 39, 39},
        {"decimal numbered", "65 /g66 /C41", false, 65, 66, -1},
        {"either reading of a hex-like name", "65 /g66 /C41", false, 66, 41, 0x41},
        {"hexadecimal numbered", "65 /Cab /G4f", true, 65, -1, 0xab},
        {"ligature", "65 /fi", false, 65, Latin1Text::codeOf("fi"), Latin1Text::codeOf("fi")},
        {"no name", "65 /A", false, 0, -1, -1},
    };
    for (const Row& row : rows) {
        std::unique_ptr<FontInfo> font = fontWithDifferences(row.differences);
        const GlyphText* text = GlyphText::of(font.get());
        EXPECT_EQ(text, GlyphText::of(font.get())) << row.name << ": made once";
        EXPECT_EQ(text->hasHexGlyphNames(), row.hex) << row.name;
        EXPECT_EQ(text->textCode(static_cast<unsigned char>(row.code), false), row.decimalText)
            << row.name;
        EXPECT_EQ(text->textCode(static_cast<unsigned char>(row.code), true), row.hexText)
            << row.name;
        for (int code = 0; code < 256; ++code) {
            // A code without a glyph name must give -1 in both readings.
            const char* glyph = font->glyphNameOf(code);
            for (bool hex : {false, true})
                EXPECT_EQ(text->textCode(static_cast<unsigned char>(code), hex),
                          glyph ? Latin1Text::codeOfGlyphName(glyph, hex) : -1)
                    << row.name << " code " << code;
        }
    }
}
