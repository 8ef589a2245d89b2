/*
 * Follows a font from its PDF name and size to the styles of the HTML output: a TextColor gives
 * hex digits, an HtmlFont works out size, family and boldness, and a FontList numbers the distinct
 * styles that its rules and spans refer to. The font scale and the choice of output stream for
 * messages are process-wide, so tests that change them put them back. Strings returned by the code
 * under test belong to the caller, and takeText deletes them.
 */
#include "HtmlTestFiles.h"
#include "base/ByteString.h"
#include "html/FontList.h"
#include "html/HtmlFont.h"
#include "html/StatusStream.h"
#include "html/TextColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// A digit pair is the component times 255 cut to an integer: 0.5 gives 127.5 and so 7f, while
// -0.001 gives -0.255, which cuts to 0 and passes as valid. One bad component turns the whole
// colour black, as in the row 0.5, 0.5, -0.5.
TEST(TextColor, HexDigitsAndBadComponents) {
    struct Row {
        const char* name;
        double r, g, b;
        const char* hex;
        bool bad;
    } rows[] = {
        {"black", 0, 0, 0, "#000000", false},
        {"pure red", 1, 0, 0, "#ff0000", false},
        {"grey half truncates", 0.5, 0.5, 0.5, "#7f7f7f", false},
        {"mixed", 0.2, 0.4, 0.8, "#3366cc", false},
        {"tiny negative truncates to zero", -0.001, 0, 0, "#000000", false},
        {"component above one", 0, 1.2, 0, "#000000", true},
        {"component below zero", 0.5, 0.5, -0.5, "#000000", true},
        {"not a number", 0.5, std::nan(""), 0.5, "#000000", true},
        {"huge", 1e300, 0, 0, "#000000", true},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        TextColor colour(row.r, row.g, row.b);
        // The capture ends before the checks, because googletest prints its own failures on
        // standard output.
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(takeText(colour.toHex()), row.hex) << row.name;
        EXPECT_EQ(printed, row.bad ? "Error : Bad color \n" : "") << row.name;
    }
}

TEST(TextColor, BadColourGoesToStandardErrorWhileStdoutCarriesADocument) {
    StatusStream::setDocumentOnStdout(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    TextColor colour(2, 0, 0);
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    // The flag is static and would otherwise send the messages of other tests to standard error.
    StatusStream::setDocumentOnStdout(false);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Error : Bad color \n");
    EXPECT_EQ(colour.getRed(), 0);
}

// At scale 1.6 the expected size is the scaled one cut to an integer, less one: 12 gives 19.2 and
// so 18, 1 gives 1.6 and so 0. Family matching is case-sensitive and passes over just one tag of
// exactly six capitals and a plus; a name that fits no family gets index 13, Times. Boldness is
// found apart from the family, so FOOBOLD is bold.
TEST(HtmlFont, SizeFamilyAndStyleFromTheName) {
    ScaleGuard scale(1.6);
    struct Row {
        const char* name;
        int size;
        int expectedSize;
        int familyIndex;
        const char* family;
        bool bold, italic;
        const char* marked; // markBoldItalic of "x"
    } rows[] = {
        {"Helvetica-Bold", 12, 18, 5, "Helvetica", true, false, "<b>x</b>"},
        {"ABCDEF+Arial-BoldItalicMT", 12, 18, 13, "Times", true, true, "<i><b>x</b></i>"},
        {"Times-Roman", 10, 15, 12, "Times", false, false, "x"},
        {"Courier-Oblique", 10, 15, 3, "Courier", false, true, "<i>x</i>"},
        {"Symbol", 20, 31, 8, "Symbol", false, false, "x"},
        {"FOOBOLD", 1, 0, 13, "Times", true, false, "<b>x</b>"},
        {"half-unit font", 0, -1, 13, "Times", false, false, "x"},
        {" ", 12, 18, 13, "Times", false, false, "x"},
        {"helvetica", 12, 18, 13, "Times", false, false, "x"},
        // A subset tag is passed over for the family; the name stays whole.
        {"ABCDEF+Courier-Bold", 12, 18, 1, "Courier", true, false, "<b>x</b>"},
        {"HEVTUZ+Times-Roman", 12, 18, 12, "Times", false, false, "x"},
        {"ABCDEF+Helvetica-Oblique", 12, 18, 7, "Helvetica", false, true, "<i>x</i>"},
        {"abcdef+Courier", 12, 18, 13, "Times", false, false, "x"},
        {"ABCDE+Courier", 12, 18, 13, "Times", false, false, "x"},
        {"ABCDEFG+Courier", 12, 18, 13, "Times", false, false, "x"},
        {"ABCD1F+Courier", 12, 18, 13, "Times", false, false, "x"},
        {"ABCDEF-Courier", 12, 18, 13, "Times", false, false, "x"},
        {"ABCDEF+ABCDEF+Courier", 12, 18, 13, "Times", false, false, "x"},
        {"ABCDEF+", 12, 18, 13, "Times", false, false, "x"},
    };
    for (const Row& row : rows) {
        ByteString name(row.name);
        HtmlFont font(&name, row.size, TextColor(0, 0, 0));
        EXPECT_EQ(font.getSize(), row.expectedSize) << row.name;
        EXPECT_EQ(font.getFamilyIndex(), row.familyIndex) << row.name;
        EXPECT_EQ(takeText(font.getFamily()), row.family) << row.name;
        EXPECT_EQ(font.isBold(), row.bold) << row.name;
        EXPECT_EQ(font.isItalic(), row.italic) << row.name;
        EXPECT_EQ(takeText(font.getName()), row.name) << row.name;
        ByteString x("x");
        EXPECT_EQ(takeText(HtmlFont::markBoldItalic(&name, &x)), row.marked) << row.name;
    }
}

TEST(HtmlFont, NameWithAZeroByteMatchesNoStandardFont) {
    // The length 9 takes in the zero byte and the x behind it. A comparison that stopped at the
    // zero byte would see plain Courier and match.
    ByteString name("Courier\0x", 9);
    HtmlFont font(&name, 12, TextColor());
    EXPECT_EQ(font.getFamilyIndex(), HtmlFont::defaultFamilyIndex);
}

TEST(HtmlFont, CopiesAreIndependent) {
    ByteString name("Times-Bold");
    HtmlFont a(&name, 12, TextColor(1, 0, 0));
    HtmlFont b;
    b = a;
    HtmlFont c(b);
    // If copies shared one name, replacing b's value would free or change the text that c still
    // returns.
    b = HtmlFont();
    EXPECT_EQ(takeText(c.getName()), "Times-Bold");
    EXPECT_EQ(takeText(b.getName()), "");
    EXPECT_TRUE(c.sameStyle(a));
}

TEST(FontList, SameStyleSharesAnEntry) {
    ScaleGuard scale(1.6);
    // Arial and Arial-Bold both fall back to the default family and differ only in what the list
    // ignores. Times-Roman also shows as Times but has a family index of its own, which is enough
    // for a new entry.
    ByteString arial("Arial"), arialBold("Arial-Bold"), times("Times-Roman");
    FontList list;
    EXPECT_EQ(list.addFont(HtmlFont(&arial, 12, TextColor())), 0);
    EXPECT_EQ(list.addFont(HtmlFont(&arialBold, 12, TextColor())), 0) << "name does not count";
    EXPECT_EQ(list.addFont(HtmlFont(&times, 12, TextColor())), 1) << "family counts";
    EXPECT_EQ(list.addFont(HtmlFont(&arial, 13, TextColor())), 2) << "size counts";
    EXPECT_EQ(list.addFont(HtmlFont(&arial, 12, TextColor(1, 0, 0))), 3) << "colour counts";
    EXPECT_EQ(list.addFont(HtmlFont(&arialBold, 12, TextColor())), 0);
    EXPECT_EQ(list.count(), 4);
    EXPECT_FALSE(list.getFont(0).isBold()) << "the first entry's name decides";
}

TEST(FontList, ManyStylesKeepTheirFirstIndexes) {
    ScaleGuard scale(1.6);
    ByteString arial("Arial");
    FontList list;
    int sizes[] = {-1, 0, 1, 2147483647};
    // The first round adds the entries and the second must find them at the same indexes. Red runs
    // from 0 to 255 in steps of 15, which makes 18 shades for each size. The largest int times 1.6
    // no longer fits an int, yet its styles must stay apart from the others.
    for (int round = 0; round < 2; ++round) {
        int index = 0;
        for (int size : sizes)
            for (int shade = 0; shade < 256; shade += 15)
                EXPECT_EQ(list.addFont(HtmlFont(&arial, size, TextColor(shade / 255.0, 0, 1))),
                          index++)
                    << "size " << size << " shade " << shade << " round " << round;
    }
    EXPECT_EQ(list.count(), 4 * 18);
}

TEST(FontList, StyleRulesAndSpans) {
    ScaleGuard scale(1.6);
    ByteString helvetica("Helvetica-Bold"), other("Other"), tiny("Tiny");
    FontList list;
    list.addFont(HtmlFont(&helvetica, 12, TextColor(0, 0, 0)));
    list.addFont(HtmlFont(&other, 10, TextColor(1, 0, 0)));
    list.addFont(HtmlFont(&tiny, 0, TextColor(0.5, 0.5, 0.5)));
    EXPECT_EQ(takeText(list.styleRule(0)),
              ".ft0{font-size:18px;font-family:Helvetica;color:#000000;}");
    EXPECT_EQ(takeText(list.styleRule(1)), ".ft1{font-size:15px;font-family:Times;color:#ff0000;}");
    EXPECT_EQ(takeText(list.styleRule(2)), ".ft2{font-size:-1px;font-family:Times;color:#7f7f7f;}");
    ByteString content("<b>Hi</b>");
    EXPECT_EQ(takeText(list.wrapInStyle(1, &content)), "<span class=\"ft1\"><b>Hi</b></span>");
}
