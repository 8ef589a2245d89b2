/*
 * Follows text from glyph names to merged lines. Glyph names become Latin-1 or extension codes,
 * fragments turn codes or Unicode characters into bytes with a right edge per byte, and a page
 * collects fragments, builds their markup and merges neighbours on a line. The page tests feed
 * lines through show, then call buildMarkup before mergeFragments, since merging joins finished
 * markup as well as text. Expected positions are worked out from the font size, so a changed box
 * or advance shifts many rows.
 */
#include "HtmlTestFiles.h"
#include "base/ByteString.h"
#include "html/HtmlEscape.h"
#include "html/HtmlFont.h"
#include "html/Latin1Text.h"
#include "html/PageText.h"
#include "html/TextFragment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Copies by length, so a zero byte inside the text would show up in a comparison instead of
// cutting it short.
std::string text(const ByteString* s) {
    return std::string(s->cString(), s->getLength());
}

// Walks the page's linked list from its first fragment; after a merge an absorbed piece no longer
// appears as an entry of its own.
std::vector<std::string> fragmentTexts(const PageText& page) {
    std::vector<std::string> texts;
    for (const TextFragment* f = page.firstFragment(); f; f = f->next)
        texts.push_back(text(f->getText()));
    return texts;
}

// Markup is held per fragment beside its text, so this is meaningful only once buildMarkup has
// run.
std::vector<std::string> fragmentMarkups(const PageText& page) {
    std::vector<std::string> markups;
    for (const TextFragment* f = page.firstFragment(); f; f = f->next)
        markups.push_back(text(f->getMarkup()));
    return markups;
}

// One run of letters at a baseline y in device units. The expected edges show that a letter
// advances by half the size: "ab" at x 100 in size 12 has edges 106 and 112.
struct FakeLine {
    const char* fontName;
    double x, y, size;
    const char* letters;
};

// Only the red part of the colour can be set, which is enough to make two otherwise equal styles
// differ.
void show(PageText* page, const FakeLine& line, double red = 0) {
    showLetters(page, line.fontName, line.x, line.y, line.size, line.letters, red);
}
} // namespace

TEST(Latin1Text, TableNamesAndSubstitutes) {
    struct Row {
        const char* name;
        int code;
    } rows[] = {
        {"space", 32},        {"quoteright", 39},  {"minus", 45},   {"quoteleft", 96},
        {"asciitilde", 126},  {"exclamdown", 161}, {"endash", 173}, {"ydieresis", 255},
        {"Lslash", 256},      {"fi", 261},         {"hyphen", 274}, {"trademark", 278},
        {"quotesingle", 277}, {"grave", -1},       {"uni0041", -1}, {"", -1},
    };
    // Codes from 256 up lie outside Latin-1 and stand for glyphs such as Lslash or fi. Some names
    // sit at unexpected codes: minus is 45 while hyphen is 274, and 39 is quoteright while
    // quotesingle is 277. Names not in the table, and the empty name, give -1.
    for (const Row& row : rows)
        EXPECT_EQ(Latin1Text::codeOf(row.name), row.code) << row.name;
    // Codes beyond Latin-1 cannot be written as one byte, so they carry replacement text, which
    // may be longer than one character.
    EXPECT_STREQ(Latin1Text::substituteOf(272), "...");
    EXPECT_STREQ(Latin1Text::substituteOf(275), "\"");
    EXPECT_STREQ(Latin1Text::substituteOf(278), "TM");
}

TEST(Latin1Text, EveryNamedCodeIsFoundByItsName) {
    int named = 0;
    for (int code = 0; code < Latin1Text::codeCount; ++code) {
        const char* name = Latin1Text::glyphNames[code];
        if (!name)
            continue;
        ++named;
        // A name entered twice in the table would fail here, because the lookup can return just
        // one of its codes.
        EXPECT_EQ(Latin1Text::codeOf(name), code) << name;
    }
    // The sum is 213 names. A dropped or added table entry changes it even when the remaining
    // names still look up correctly.
    EXPECT_EQ(named, 95 + 95 + 23) << "32 to 126, 161 to 255 and the extension codes";
    for (int code : {0, 31, 127, 144, 160})
        EXPECT_EQ(Latin1Text::glyphNames[code], nullptr) << code;
}

TEST(Latin1Text, GlyphNamesReadAsNumbers) {
    struct Row {
        const char* name;
        bool hex;
        int code;
    } rows[] = {
        {"G41", true, 65},    {"C1a", true, 26},        {"Bff", true, 255},  {"G41", false, 41},
        {"A41", true, -1},    {"G4", true, -1},         {"G41x", true, -1},  {"Gxz", true, -1},
        {"65", true, -1},     {"g65", false, 65},       {"65", false, 65},   {"123", false, 123},
        {"12x", false, 12},   {"256", false, -1},       {"g999", false, -1}, {"cid12", false, -1},
        {"c1234", false, -1}, {"a1b", false, 1},        {"7", false, -1},    {"uni0041", false, -1},
        {"x9999", false, -1}, {"quoteright", true, 39}, {"00", false, 0},
        {"g00", false, 0},    {"C00", true, 0},
    };
    // Without the hex flag, up to one leading letter is skipped and decimal digits are read, so
    // "g65" gives 65 and "12x" gives 12 with its tail ignored. With the flag the form is one
    // letter and exactly two hex digits: "G41" gives 65, "G4" and "G41x" give -1. Values above 255
    // give -1, while 0 is a valid result and must not be taken for failure. A table name such as
    // quoteright is still found with the flag set.
    for (const Row& row : rows)
        EXPECT_EQ(Latin1Text::codeOfGlyphName(row.name, row.hex), row.code)
            << row.name << (row.hex ? " (hex)" : "");
}

TEST(Latin1Text, NamesThatMarkAFontAsHexadecimal) {
    struct Row {
        const char* name;
        bool hex;
    } rows[] = {
        {"C1A", true},  {"C1a", true},  {"GA0", true},  {"Bf3", true},
        {"C10", false}, {"G99", false}, {"A1A", false}, {"C1AB", false},
        {"C1", false},  {"Cxy", false}, {"Cab", true},
    };
    // A name counts as hexadecimal only if decimal reading is ruled out by a digit from A to F.
    // "C10" and "G99" could be decimal and give false; "C1A" gives true. The length must be three,
    // and the first letter matters, since "A1A" fails.
    for (const Row& row : rows)
        EXPECT_EQ(Latin1Text::isHexGlyphName(row.name), row.hex) << row.name;
}

TEST(TextFragment, GlyphsBecomeBytesWithRightEdges) {
    struct Row {
        const char* label;
        const char* glyph;
        const char* bytes;
        // The advance is shared equally among the bytes a glyph turns into: "fi" gets 6 each,
        // giving 106 and 112, and the three dots of an ellipsis get 4 each.
        std::vector<double> edges; // for a glyph at 100 with advance 12
    } rows[] = {
        {"plain letter", "A", "A", {112}},
        {"ligature fi", "fi", "fi", {106, 112}},
        {"ellipsis", "ellipsis", "...", {104, 108, 112}},
        {"endash is 173", "endash", "\xad", {112}},
        {"hyphen is a minus", "hyphen", "-", {112}},
        {"quotedblleft", "quotedblleft", "\"", {112}},
        {"unknown name", "uni0041", " ", {112}},
        {"no name", nullptr, " ", {112}},
        {"a name too short for a number", "g0", " ", {112}},
        {"a name meaning code zero", "g00", " ", {112}},
        {"digits meaning code zero", "00", " ", {112}},
        {"numbered glyph", "g65", "A", {112}},
    };
    for (const Row& row : rows) {
        TextFragment f(0, 10, false, TextFragment::noFont);
        // An unknown or missing name, and a name meaning code zero, still adds a space, so the
        // glyph keeps its place and no zero byte enters the text.
        f.addGlyph(100, 12, row.glyph);
        EXPECT_EQ(text(f.getText()), row.bytes) << row.label;
        // Stops the test on a wrong count, because the loop below reads edges by index.
        ASSERT_EQ(static_cast<size_t>(f.getLength()), row.edges.size()) << row.label;
        for (size_t i = 0; i < row.edges.size(); ++i)
            EXPECT_DOUBLE_EQ(f.charRightAt(static_cast<int>(i)), row.edges[i]) << row.label;
        EXPECT_DOUBLE_EQ(f.xMin, 100) << row.label;
        EXPECT_DOUBLE_EQ(f.xMax, 112) << row.label;
    }
}

// The markup of a fragment's text: references for the characters beyond
// Latin-1.
std::string markupOf(const TextFragment& f) {
    // The text has one byte per character; characters beyond Latin-1 are passed beside it and
    // replace their bytes as numeric references. The returned string must be deleted here.
    ByteString* html = escapedHtmlText(f.getText(), f.wideCharacters());
    std::string out = text(html);
    delete html;
    return out;
}

TEST(TextFragment, ToUnicodeCharactersBecomeBytesOrReferences) {
    struct Row {
        const char* label;
        std::vector<unsigned> chars;
        const char* markup;
        std::vector<double> edges; // after "x" at 88, for characters at 100 with advance 12
    } rows[] = {
        {"a Latin-1 letter is its byte", {0xe9}, "x\xe9", {100, 112}},
        {"beyond Latin-1 a reference", {0x4e2d}, "x&#x4E2D;", {100, 112}},
        {"at least four digits", {0x100}, "x&#x0100;", {100, 112}},
        {"beyond the first plane", {0x1f600}, "x&#x1F600;", {100, 112}},
        {"several characters share the advance", {0x3b1, 0x62}, "x&#x03B1;b", {100, 106, 112}},
        {"a ligature character is its letters", {0xfb03}, "xffi", {100, 104, 108, 112}},
        {"markup characters are escaped", {0x3c, 0x26}, "x&lt;&amp;", {100, 106, 112}},
        {"a tab is a space", {0x09}, "x ", {100, 112}},
        {"controls are dropped", {0x01, 0x41, 0x85}, "xA", {100, 112}},
        {"private use and lone surrogates are dropped",
         {0xe000, 0xdc00, 0x42, 0x10fffd},
         "xB",
         {100, 112}},
        {"noncharacters are dropped", {0xfffe, 0x1ffff, 0xfdd0, 0x43}, "xC", {100, 112}},
        {"nothing left: the advance goes to the character before", {0xe000}, "x", {112}},
    };
    for (const Row& row : rows) {
        TextFragment f(0, 10, false, TextFragment::noFont);
        f.addGlyph(88, 12, "x");
        // Characters are filtered before the advance is shared. Of 0x01, 0x41 and 0x85 only "A" is
        // left, so it gets all 12 units and ends at 112, whereas 0x3b1 and 0x62 both stay and end
        // at 106 and 112. If none is left, the edge of the "x" before moves from 100 to 112, so
        // the fragment still covers the full width.
        f.addCharacters(100, 12, row.chars.data(), static_cast<int>(row.chars.size()));
        EXPECT_EQ(markupOf(f), row.markup) << row.label;
        ASSERT_EQ(static_cast<size_t>(f.getLength()), row.edges.size()) << row.label;
        for (size_t i = 0; i < row.edges.size(); ++i)
            EXPECT_DOUBLE_EQ(f.charRightAt(static_cast<int>(i)), row.edges[i]) << row.label;
        EXPECT_DOUBLE_EQ(f.xMin, 88) << row.label;
        EXPECT_DOUBLE_EQ(f.xMax, 112) << row.label;
    }
}

TEST(TextFragment, ReferencesSurviveGrowthAndMerging) {
    // Forty characters beyond Latin-1 after plain letters grow the edges
    // and the characters together; merging keeps each where it was.
    TextFragment f(0, 10, false, TextFragment::noFont);
    // A plain letter comes first, so the characters beyond Latin-1 start at index 1 and a mix-up
    // between their positions and a count of them would show.
    f.addGlyph(0, 1, "a");
    std::string expected = "a";
    for (unsigned i = 0; i < 40; ++i) {
        unsigned c = 0x4e00 + i;
        f.addCharacters(1 + i, 1, &c, 1);
        char reference[16];
        // Needs no padding to four digits, as the codes run from 4E00 to 4E27.
        snprintf(reference, sizeof reference, "&#x%X;", c);
        expected += reference;
    }
    TextFragment g(0, 10, false, TextFragment::noFont);
    unsigned omega = 0x3a9;
    g.addCharacters(45, 1, &omega, 1);
    g.addGlyph(46, 1, "z");
    TextFragment plain(0, 10, false, TextFragment::noFont);
    plain.addGlyph(50, 1, "q");
    // The flag asks for a joining space. Lengths go from 41 to 41 + 1 + 2 = 44, so omega moves
    // from index 0 in g to index 42 here and its reference must move with it.
    f.absorb(&g, true);
    // Absorbing a fragment with no characters beyond Latin-1 must leave the existing references
    // alone; the length becomes 45.
    f.absorb(&plain, false);
    EXPECT_EQ(f.getLength(), 45);
    EXPECT_EQ(markupOf(f), expected + " &#x03A9;zq");
    // Index 41 is the joining space, whose right edge is the 45 where the absorbed piece begins.
    // Index 44 is the last letter, drawn from 50 to 51.
    EXPECT_DOUBLE_EQ(f.charRightAt(41), 45);
    EXPECT_DOUBLE_EQ(f.charRightAt(44), 51);
}

TEST(TextFragment, EdgesGrowInStepsOfSixteen) {
    TextFragment f(0, 10, false, TextFragment::noFont);
    std::vector<int> capacities;
    for (int i = 0; i < 33; ++i) {
        f.addGlyph(i, 1, "a");
        // Entry i is the capacity after i + 1 glyphs: the sixteenth glyph (entry 15) still fits in
        // 16, the seventeenth raises it to 32 and the thirty-third to 48.
        capacities.push_back(f.charRightCapacity());
    }
    EXPECT_EQ(capacities[0], 16);
    EXPECT_EQ(capacities[15], 16);
    EXPECT_EQ(capacities[16], 32);
    EXPECT_EQ(capacities[32], 48);
}

TEST(PageText, FragmentBoxFromTextPositionAndSize) {
    PageText page;
    ByteString name("Helvetica");
    // Text at (100, 700) on a 792-unit page is at device y 92.
    page.beginFragmentAt(92, 12, &name, 0, 0, 0, false);
    page.learnPageSize(612.7, 792.2);
    page.addGlyph(100, 6, "H");
    const TextFragment* f = page.currentFragment();
    // The box starts 0.95 sizes above the baseline, 92 - 11.4 = 80.6, and is 1.3 sizes high, which
    // is 15.6 for size 12. The other position tests rest on these two factors.
    EXPECT_DOUBLE_EQ(f->yMin, 80.6);
    EXPECT_DOUBLE_EQ(f->yMax, 80.6 + 15.6);
    EXPECT_EQ(f->fontIndex, 0);
    // The first size learned stays: a second call changes nothing, and fractions are cut, so 612.7
    // reads as 612.
    page.learnPageSize(100, 100);
    EXPECT_EQ(page.getPageWidth(), 612);
    EXPECT_EQ(page.getPageHeight(), 792);
    page.endFragment();
    page.clear();
    EXPECT_EQ(page.firstFragment(), nullptr);
    EXPECT_EQ(page.getFonts()->count(), 0);
    EXPECT_EQ(page.getPageWidth(), 612) << "clear keeps the page size";
}

TEST(PageText, EmptyFragmentsAreDropped) {
    PageText page;
    page.beginFragmentAt(92, 12, nullptr, 0, 0, 0, false);
    page.endFragment();
    EXPECT_EQ(page.firstFragment(), nullptr);
    page.beginFragmentAt(92, 12, nullptr, 0, 0, 0, false);
    EXPECT_FALSE(page.isJumpAhead(500)) << "an empty fragment never splits";
    // The glyph ends at 106, and jumps are measured from there: 107.5 is 1.5 ahead, under the
    // limit of 1.56, and 107.6 is 1.6 ahead, over it.
    page.addGlyph(100, 6, "a");
    EXPECT_FALSE(page.isJumpAhead(107.5)) << "1.5 is below a tenth of 15.6";
    EXPECT_TRUE(page.isJumpAhead(107.6));
    EXPECT_FALSE(page.isJumpAhead(50)) << "a jump backwards never splits";
}

TEST(PageText, MergeRuleForFragmentsOfOneLine) {
    // Rows with two letters at x 100 in size 12 end at 112, and their boxes are 15.6 high. The gap
    // is the second x less 112: 114 gives 2 and a space, 113 gives 1 and none. An overlap must
    // stay below 7.8, half the height, so starting at 105 (overlap 7) merges and at 104 (overlap
    // 8) does not. Vertically the boxes must share more than 7.8: a shift of 7.7 leaves 7.9, a
    // shift of 7.9 leaves 7.7.
    struct Row {
        const char* label;
        FakeLine a, b;
        std::vector<std::string> texts;
        // Differs from the text by tags, escapes and a line break written after a joining space;
        // the break is in the markup alone.
        std::vector<std::string> markups;
    } rows[] = {
        {"gap of 2 merges with a space",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 114, 92, 12, "cd"},
         {"ab cd"},
         {"ab \ncd"}},
        {"gap of 1 merges without a space",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 113, 92, 12, "cd"},
         {"abcd"},
         {"abcd"}},
        {"gap of 16 stays apart",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 128, 92, 12, "cd"},
         {"ab", "cd"},
         {"ab", "cd"}},
        {"overlap below half a line merges",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 105, 92, 12, "cd"},
         {"abcd"},
         {"abcd"}},
        {"overlap of half a line stays apart",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 104, 92, 12, "cd"},
         {"ab", "cd"},
         {"ab", "cd"}},
        {"other size stays apart",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 112, 92, 11, "cd"},
         {"ab", "cd"},
         {"ab", "cd"}},
        {"other line stays apart",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 112, 120, 12, "cd"},
         {"ab", "cd"},
         {"ab", "cd"}},
        // Lines one leading (1.2 sizes) apart share only a tenth of a size
        // of their boxes, which are 1.3 sizes high.
        {"next line at leading 1.2 stays apart",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 114, 92 + 14.4, 12, "cd"},
         {"ab", "cd"},
         {"ab", "cd"}},
        {"line above at leading 1.2 stays apart",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 114, 92 - 14.4, 12, "cd"},
         {"ab", "cd"},
         {"ab", "cd"}},
        {"baseline a fifth of a size lower merges",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 114, 92 + 2.4, 12, "cd"},
         {"ab cd"},
         {"ab \ncd"}},
        {"baseline a fifth of a size higher merges",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 114, 92 - 2.4, 12, "cd"},
         {"ab cd"},
         {"ab \ncd"}},
        {"boxes sharing a little more than half a line merge",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 112, 92 + 7.7, 12, "cd"},
         {"abcd"},
         {"abcd"}},
        {"boxes sharing a little less than half a line stay apart",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Roman", 112, 92 + 7.9, 12, "cd"},
         {"ab", "cd"},
         {"ab", "cd"}},
        {"fonts without names merge",
         {nullptr, 100, 92, 12, "ab"},
         {nullptr, 112, 92, 12, "cd"},
         {"abcd"},
         {"abcd"}},
        {"bold piece keeps its tags",
         {"Times-Roman", 100, 92, 12, "ab"},
         {"Times-Bold", 114, 92, 12, "cd"},
         {"ab", "cd"},
         {"ab", "<b>cd</b>"}},
        // Subsets of one family share a style class; each piece is bold or
        // not by its own font's name.
        {"subset regular then bold",
         {"HEVTUZ+NimbusRoman-Regular", 100, 92, 12, "ab"},
         {"HEVTUZ+NimbusRoman-Bold", 114, 92, 12, "cd"},
         {"ab cd"},
         {"ab \n<b>cd</b>"}},
        {"subset bold then italic",
         {"HEVTUZ+NimbusRoman-Bold", 100, 92, 12, "ab"},
         {"HEVTUZ+NimbusRoman-Italic", 114, 92, 12, "cd"},
         {"ab cd"},
         {"<b>ab</b> \n<i>cd</i>"}},
        {"escaping",
         {"Courier", 100, 92, 12, "a<b & c>"},
         {"Courier", 300, 92, 12, "\""},
         {"a<b & c>", "\""},
         {"a&lt;b &amp; c&gt;", "\""}},
    };
    for (const Row& row : rows) {
        PageText page;
        show(&page, row.a);
        show(&page, row.b);
        // Tags are made while the pieces are still separate, each from its own font. Merging first
        // would leave one fragment for both, and "<b>ab</b> \n<i>cd</i>" could not come out.
        page.buildMarkup();
        page.mergeFragments();
        EXPECT_EQ(fragmentTexts(page), row.texts) << row.label;
        EXPECT_EQ(fragmentMarkups(page), row.markups) << row.label;
    }
}

TEST(PageText, MergedEdgesAndBox) {
    PageText page;
    show(&page, {"Times-Roman", 100, 92, 12, "ab"});
    show(&page, {"Times-Roman", 114, 92, 12, "cd"});
    // Starts at 126, exactly where the second piece ends, so no space is added. Measured from the
    // first piece's edge at 112 the gap would be 14 and call for one. The baseline is 4 lower,
    // which leaves 11.6 of the 15.6 box height shared.
    show(&page, {"Times-Roman", 126, 96, 12, "e"});
    page.buildMarkup();
    page.mergeFragments();
    const TextFragment* f = page.firstFragment();
    // Ends the test on an empty page, since the lines below follow this pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->next, nullptr) << "the third piece is tested against the grown line";
    EXPECT_EQ(text(f->getText()), "ab cde");
    std::vector<double> edges;
    for (int i = 0; i < f->getLength(); ++i)
        edges.push_back(f->charRightAt(i));
    // The third edge, 114, belongs to the joining space and equals the left side of the second
    // piece, so the edges run on without a hole.
    EXPECT_EQ(edges, (std::vector<double>{106, 112, 114, 120, 126, 132}));
    EXPECT_DOUBLE_EQ(f->xMin, 100);
    EXPECT_DOUBLE_EQ(f->xMax, 132);
    EXPECT_DOUBLE_EQ(f->yMin, 80.6);
    // The merged box is the union of its pieces: the top comes from the first two and the bottom
    // from the lower third one.
    EXPECT_DOUBLE_EQ(f->yMax, 96 - 11.4 + 15.6);
}

TEST(PageText, OwnNameMarksBoldWithoutAnotherStyleClass) {
    PageText page;
    // The lines are 28 apart while boxes are 15.6 high, so they cannot merge and each piece's
    // markup can be looked at alone.
    show(&page, {"ABCDEF+NimbusSans-Regular", 100, 92, 12, "ab"});
    show(&page, {"ABCDEF+NimbusSans-Bold", 100, 120, 12, "cd"});
    show(&page, {"ABCDEF+NimbusSans-Regular", 100, 148, 12, "ef"});
    page.buildMarkup();
    page.mergeFragments();
    EXPECT_EQ(fragmentMarkups(page), (std::vector<std::string>{"ab", "<b>cd</b>", "ef"}));
    // Stops before font 0 is asked for if the list is not as expected. The class is shared and
    // says not bold, so the tags on "cd" must come from that fragment's own font name.
    ASSERT_EQ(page.getFonts()->count(), 1) << "one style, one class";
    EXPECT_FALSE(page.getFonts()->getFont(0).isBold()) << "the class keeps its first name";
    for (const TextFragment* f = page.firstFragment(); f; f = f->next)
        EXPECT_EQ(f->fontIndex, 0);
}

TEST(PageText, ColourChangeStartsAnotherStyle) {
    PageText page;
    show(&page, {"Times-Roman", 100, 92, 12, "ab"});
    // Touches the first piece in the same font and size, which would merge; the red value of 1.0
    // is the one difference, and it is enough to keep them apart and to add a second font entry.
    show(&page, {"Times-Roman", 112, 92, 12, "cd"}, 1.0);
    page.buildMarkup();
    page.mergeFragments();
    EXPECT_EQ(fragmentTexts(page), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(page.getFonts()->count(), 2);
}
