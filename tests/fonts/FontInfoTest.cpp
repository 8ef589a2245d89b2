/*
 * Checks what a FontInfo derives from a font dictionary: flags, widths, encoding, names, kind,
 * matrix and the external program found on the font path. Most tests are tables of dictionaries
 * written as text; buildFont turns each into a font and collects the messages printed on the way,
 * and the test compares both with the row. The font path tests first write small Type 1 programs
 * to a scratch directory and load a configuration that points there, since the lookup happens
 * while the font is built.
 */
#include "fonts/FontInfo.h"
#include "FontProgramBuilder.h"
#include "FontTestSupport.h"
#include "base/ConfigParams.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Widths are results of floating-point division and sums, so they are compared within this
// distance and not for equality.
const double tolerance = 1e-9;

// A width as a fraction of the font size: 278 thousandths is written 0.278. A code without a width
// is expected to give 0.
struct WidthCheck {
    int code;
    double width;
};

// flags is the value getFlags must return, whether it comes from the descriptor or from the
// default rules.
struct WidthCase {
    const char* label;
    std::string dict;
    int flags;
    std::vector<WidthCheck> widths;
};

// A standard name uses its built-in widths even beside a Widths array, and other fonts use their
// array. A font with neither takes the widths of a substitute chosen by its flags: fixed pitch for
// 1, serif for 2, sans otherwise, with bold and italic variants. The flags default to 2; Arial and
// CourierNew get 0 and 1, but only as TrueType.
std::vector<WidthCase> widthCases() {
    // A Type 3 width of 50 times 0.01 from the matrix is 0.5; other arrays are in thousandths, so
    // 600.5 gives 0.6005. From FirstChar -2 the array [1 2 3 4 /x 6] puts 1 and 2 on the codes -2
    // and -1, which are passed over, then 3 on code 0, 4 on code 1, nothing on code 2, as /x is no
    // number, and 6 on code 3. LastChar 66 keeps the third width of its row from reaching code 67.
    // A FirstChar of 2147483647 has no successor in an int.
    return {
        {"a standard name ignores its Widths array",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 65 "
         "/Widths [100 100 100] >>",
         2,
         {{32, 0.278}, {65, 0.667}, {33, 0.278}, {10, 0}}},
        {"Arial TrueType takes sans widths through MacRoman",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>",
         0,
         {{65, 0.667}, {202, 0.278}, {32, 0.278}, {173, 0}}},
        {"CourierNew TrueType is fixed pitch",
         "<< /Type /Font /Subtype /TrueType /BaseFont /CourierNew >>",
         1,
         {{65, 0.6}, {128, 0.6}, {255, 0.6}, {0, 0}}},
        {"Arial as Type 1 keeps the serif default",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Arial >>",
         2,
         {{65, 0.722}, {97, 0.444}}},
        {"an unknown name is serif",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo >>",
         2,
         {{65, 0.722}, {97, 0.444}, {32, 0.25}}},
        {"no name at all", "<< /Type /Font /Subtype /Type1 >>", 2, {{65, 0.722}}},
        {"serif and bold flags",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /Flags 262146 >> >>",
         262146,
         {{65, 0.722}, {97, 0.5}}},
        {"italic flag alone",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /Flags 64 >> >>",
         64,
         {{65, 0.667}, {97, 0.556}, {32, 0.278}}},
        {"descriptor flags override the Arial rule",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FontDescriptor << /Flags 1 >> >>",
         1,
         {{65, 0.6}}},
        {"flags that are not an integer are ignored",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /Flags 4.0 >> >>",
         2,
         {{65, 0.722}}},
        {"Type 3 widths scale by the font matrix",
         "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 "
         "/Widths [50] >>",
         2,
         {{65, 0.5}, {66, 0}, {64, 0}}},
        {"Widths from FirstChar to LastChar",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FirstChar 65 /LastChar 66 "
         "/Widths [500 600.5 700] >>",
         2,
         {{65, 0.5}, {66, 0.6005}, {67, 0}}},
        {"codes below 0 and above 255 are passed over",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FirstChar -2 /LastChar 300 "
         "/Widths [1 2 3 4 /x 6] >>",
         2,
         {{0, 0.003}, {1, 0.004}, {2, 0}, {3, 0.006}, {4, 0}, {255, 0}}},
        {"a FirstChar far out of range touches nothing",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FirstChar 2147483647 /LastChar "
         "-2147483648 "
         "/Widths [1 2] >>",
         2,
         {{0, 0}, {255, 0}}},
        {"standard widths go by glyph name",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [200 "
         "/Aacute 65 /zcaron] >> >>",
         2,
         {{200, 0.667}, {65, 0.5}}},
        {"Symbol widths through its own encoding",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>",
         2,
         {{97, 0.631}, {65, 0.722}, {160, 0}}},
        {"ZapfDingbats widths",
         "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>",
         2,
         {{33, 0.974}, {128, 0}}},
    };
}

TEST(FontInfoTest, WidthRules) {
    for (const WidthCase& c : widthCases()) {
        // A fresh BuiltFont for each row, so neither font nor messages carry over from the one
        // before.
        BuiltFont built;
        buildFont(c.dict, &built);
        ASSERT_NE(built.font, nullptr) << c.label;
        EXPECT_EQ(built.font->getFlags(), c.flags) << c.label;
        for (const WidthCheck& w : c.widths)
            EXPECT_NEAR(built.font->widthOf(w.code), w.width, tolerance)
                << c.label << " code " << w.code;
        // Odd widths and ranges are passed over silently, the extreme FirstChar included.
        EXPECT_EQ(built.messages, "") << c.label;
    }
}

TEST(FontInfoTest, StringWidthSumsTheBytes) {
    BuiltFont built;
    buildFont("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>", &built);
    ByteString text("AB C");
    // Four characters of fixed pitch, the blank among them: 4 * 0.6 = 2.4.
    EXPECT_NEAR(built.font->stringWidth(&text), 2.4, tolerance);
    // Where char is signed these bytes are negative. They have to count as code 255, which has no
    // width here, and not as an index below the table.
    ByteString high("\xff\xff", 2);
    EXPECT_NEAR(built.font->stringWidth(&high), 0, tolerance);
}

// size tells the tables apart: 335 codes for standard Latin, 257 for Symbol, 256 for the others. A
// null name means that the code has no glyph, and messages is the exact text expected, line by
// line.
struct EncodingCase {
    const char* label;
    std::string dict;
    int size;
    std::vector<NameCheck> names;
    std::string messages;
};

std::vector<EncodingCase> encodingCases() {
    // In Differences a number sets the counter, and a name is stored there and moves it on by one:
    // [32 /bullet /exclamdown 300 /a] names 32 and 33, and the /a for 300 must not wrap round to
    // 300 - 256 = 44, which stays comma. Without a leading number the counter starts at 0. From -2
    // the names x and y fall below the table and z lands on 0. Entries of a wrong type print a
    // message and leave the counter alone, so B is still 65 and C is 66.
    return {
        {"standard name uses its built-in encoding",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
         335,
         {{39, "quoteright"}, {160, nullptr}},
         ""},
        {"Symbol uses its own encoding",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>",
         257,
         {{97, "alpha"}},
         ""},
        {"TrueType without a standard name uses MacRoman",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Foo >>",
         256,
         {{202, "space"}, {39, "quotesingle"}},
         ""},
        {"other fonts use standard Latin",
         "<< /Type /Font /Subtype /Type3 >>",
         335,
         {{39, "quoteright"}},
         ""},
        {"WinAnsiEncoding by name",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
         256,
         {{160, "space"}, {39, "quotesingle"}},
         ""},
        {"StandardEncoding by name is the 335-code table",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Foo /Encoding /StandardEncoding >>",
         335,
         {{39, "quoteright"}},
         ""},
        {"an unknown encoding name falls back",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Foo /Encoding /NoSuchEncoding >>",
         256,
         {{202, "space"}},
         ""},
        {"BaseEncoding of an encoding dictionary",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /BaseEncoding "
         "/MacRomanEncoding "
         ">> >>",
         256,
         {{202, "space"}},
         ""},
        {"Differences name codes from the counter",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [32 /bullet "
         "/exclamdown 300 /a] >> >>",
         335,
         {{32, "bullet"}, {33, "exclamdown"}, {34, "quotedbl"}, {44, "comma"}},
         ""},
        {"Differences start at code 0",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /BaseEncoding "
         "/WinAnsiEncoding "
         "/Differences [/a 65 /B] >> >>",
         256,
         {{0, "a"}, {1, nullptr}, {65, "B"}, {66, "B"}},
         ""},
        {"a negative counter names nothing and moves on",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [-2 /x /y /z] >> "
         ">>",
         335,
         {{0, "z"}},
         ""},
        {"wrong types in Differences are reported and skipped",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [65 (s) /B 1.5 "
         "/C [1] null] >> >>",
         335,
         {{65, "B"}, {66, "C"}},
         "Error: Wrong type in font encoding resource differences (string)\n"
         "Error: Wrong type in font encoding resource differences (real)\n"
         "Error: Wrong type in font encoding resource differences (array)\n"
         "Error: Wrong type in font encoding resource differences (null)\n"},
        {"Differences outside a dictionary are ignored",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Differences [65 /B] >>",
         335,
         {{65, "A"}},
         ""},
    };
}

TEST(FontInfoTest, EncodingProcedure) {
    for (const EncodingCase& c : encodingCases()) {
        BuiltFont built;
        buildFont(c.dict, &built);
        ASSERT_NE(built.font, nullptr) << c.label;
        ASSERT_NE(built.font->fontEncoding(), nullptr) << c.label;
        EXPECT_EQ(built.font->fontEncoding()->getSize(), c.size) << c.label;
        // Differences write into the table, so a font has to own its names; writing into a shared
        // standard table would change other fonts as well.
        EXPECT_TRUE(built.font->fontEncoding()->ownsNames()) << c.label << ": a private copy";
        expectNames(built.font->fontEncoding(), c.names, c.label);
        EXPECT_EQ(built.messages, c.messages) << c.label;
    }
}

TEST(FontInfoTest, NamesKindsAndMatrix) {
    struct Case {
        const char* label;
        std::string dict;
        const char* name;
        int kind;
        // An entry of the matrix that is not a number keeps its identity value: [2 /x 3] sets
        // entries 0 and 2 and leaves 0, 1, 0, 0 in the others. Entries after the sixth are
        // ignored. A BaseFont given as a string is no name, so the font has none.
        double matrix[6];
    } cases[] = {
        {"Type1",
         "<< /Subtype /Type1 /BaseFont /ABCDEF+Helvetica,Bold >>",
         "ABCDEF+Helvetica,Bold",
         1,
         {1, 0, 0, 1, 0, 0}},
        {"Type1C", "<< /Subtype /Type1C >>", nullptr, 2, {1, 0, 0, 1, 0, 0}},
        {"Type3 matrix",
         "<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.002 5 6] >>",
         nullptr,
         3,
         {0.001, 0, 0, 0.002, 5, 6}},
        {"TrueType",
         "<< /Subtype /TrueType /BaseFont (notaname) >>",
         nullptr,
         4,
         {1, 0, 0, 1, 0, 0}},
        {"unknown subtype", "<< /Subtype /MMType1 >>", nullptr, 0, {1, 0, 0, 1, 0, 0}},
        {"no subtype", "<< /BaseFont /X >>", "X", 0, {1, 0, 0, 1, 0, 0}},
        {"matrix entries that are not numbers stay",
         "<< /Subtype /Type3 /FontMatrix [2 /x 3] >>",
         nullptr,
         3,
         {2, 0, 3, 1, 0, 0}},
        {"matrix longer than six",
         "<< /Subtype /Type3 /FontMatrix [1 2 3 4 5 6 7 8] >>",
         nullptr,
         3,
         {1, 2, 3, 4, 5, 6}},
        {"matrix that is not an array",
         "<< /Subtype /Type3 /FontMatrix 5 >>",
         nullptr,
         3,
         {1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        BuiltFont built;
        buildFont(c.dict, &built);
        ASSERT_NE(built.font, nullptr) << c.label;
        if (c.name)
            EXPECT_STREQ(built.font->baseFontName()->cString(), c.name) << c.label;
        else
            EXPECT_EQ(built.font->baseFontName(), nullptr) << c.label;
        EXPECT_EQ(built.font->fontKind(), c.kind) << c.label;
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(built.font->fontMatrix()[i], c.matrix[i]) << c.label << " entry " << i;
        EXPECT_TRUE(built.font->matchesTag("F1"));
        // Tags are compared whole; a prefix is not a match.
        EXPECT_FALSE(built.font->matchesTag("F"));
        EXPECT_EQ(built.font->getObjectNumber(), 10);
        // -1 stands for no embedded program, which is right here as no row has a font descriptor.
        EXPECT_EQ(built.font->embeddedProgramNumber(), -1) << c.label;
    }
}

TEST(FontInfoTest, FlagQueries) {
    BuiltFont built;
    // 262215 is 262144 + 64 + 4 + 2 + 1: bold, italic, symbolic, serif and fixed pitch, one bit
    // for each query below.
    buildFont("<< /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /Flags 262215 >> >>", &built);
    EXPECT_TRUE(built.font->isFixedPitch());
    EXPECT_TRUE(built.font->isSerif());
    EXPECT_TRUE(built.font->isSymbolic());
    EXPECT_TRUE(built.font->isItalic());
    EXPECT_TRUE(built.font->isBold());
    BuiltFont plain;
    // An explicit 0 has to replace the default of 2, or isSerif would still be true.
    buildFont("<< /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /Flags 0 >> >>", &plain);
    EXPECT_FALSE(plain.font->isFixedPitch() || plain.font->isSerif() || plain.font->isSymbolic() ||
                 plain.font->isItalic() || plain.font->isBold());
}

// dict is built without the composite font option being set by the test, and messages is the one
// error expected for it. widths may be empty, in which case none are checked.
struct Type0Case {
    const char* label;
    std::string dict;
    std::string messages;
    std::vector<WidthCheck> widths;
};

TEST(FontInfoTest, Type0FontsAreReportedAndGetAnEmptyEncoding) {
    // A descendant that passes the checks up to the character set, shared by the rows that need
    // the Japanese message.
    const std::string japan =
        "/DescendantFonts [<< /Type /Font /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
        ">> >>]";
    // The rows fail at successive steps: the descendants array, its one entry, the type of that
    // entry, its CIDSystemInfo, and the registry and ordering strings. Widths are read from the
    // Type 0 dictionary itself: FirstChar 65 with [1000] gives code 65 a width of 1 and code 66
    // none.
    const Type0Case cases[] = {
        {"Japanese",
         "<< /Subtype /Type0 /BaseFont /Foo " + japan + " >>",
         "Error: Dorvik was compiled without Japanese font support\n",
         {{65, 0}}},
        {"other character set",
         "<< /Subtype /Type0 /DescendantFonts [<< /Type /Font /CIDSystemInfo << /Registry (Adobe) "
         "/Ordering (GB1) >> >>] >>",
         "Error: Uknown Type 0 character set: Adobe-GB1\n",
         {}},
        {"registry not a string",
         "<< /Subtype /Type0 /DescendantFonts [<< /Type /Font /CIDSystemInfo << /Registry /Adobe "
         "/Ordering (Japan1) >> >>] >>",
         "Error: Unknown Type 0 character set\n",
         {}},
        {"DescendantFonts missing",
         "<< /Subtype /Type0 >>",
         "Error: Bad DescendantFonts entry for Type 0 font\n",
         {}},
        {"two descendants",
         "<< /Subtype /Type0 /DescendantFonts [<< /Type /Font >> << >>] >>",
         "Error: Bad DescendantFonts entry for Type 0 font\n",
         {}},
        {"descendant without Type Font",
         "<< /Subtype /Type0 /DescendantFonts [<< /Type /X >>] >>",
         "Error: Bad descendant font of Type 0 font\n",
         {}},
        {"CIDSystemInfo missing",
         "<< /Subtype /Type0 /DescendantFonts [<< /Type /Font >>] >>",
         "Error: Bad CIDSystemInfo in Type 0 font descendant\n",
         {}},
        {"widths of the Type 0 dictionary itself",
         "<< /Subtype /Type0 /FirstChar 65 /Widths [1000] " + japan + " >>",
         "Error: Dorvik was compiled without Japanese font support\n",
         {{65, 1}, {66, 0}}},
    };
    for (const Type0Case& c : cases) {
        BuiltFont built;
        buildFont(c.dict, &built);
        ASSERT_NE(built.font, nullptr) << c.label;
        EXPECT_EQ(built.font->fontKind(), FontInfo::kindType0) << c.label;
        EXPECT_EQ(built.messages, c.messages) << c.label;
        // A font that could not be supported still has an encoding object, so code that asks it
        // for glyph names needs no special case.
        ASSERT_NE(built.font->fontEncoding(), nullptr) << c.label;
        EXPECT_EQ(built.font->fontEncoding()->getSize(), 256) << c.label;
        // The whole table is checked, since a leftover standard encoding would show up as names at
        // some codes only.
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(built.font->glyphNameOf(code), nullptr) << c.label << " code " << code;
        for (const WidthCheck& w : c.widths)
            EXPECT_NEAR(built.font->widthOf(w.code), w.width, tolerance) << c.label;
    }
}

// The font path comes from a configuration file in a scratch home directory.
class FontPathTest : public testing::Test {
protected:
    void SetUp() override {
        const char* home = getenv("HOME");
        // The value is copied before setenv, which may invalidate the pointer getenv returned. An
        // unset HOME becomes an empty string here, and hadHome keeps the two cases apart for
        // TearDown.
        savedHome = home ? home : "";
        hadHome = home != nullptr;
        setenv("HOME", homeDir.path().c_str(), 1);
    }
    void TearDown() override {
        // Drops the configuration loaded by the test, so that its font path does not reach the
        // tests that follow.
        freeConfig();
        if (hadHome)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
    }
    // Writes one fontpath line per directory, in the order given, which is also the order of the
    // search. Call it before building a font, as the lookup happens during the build.
    void configure(const std::vector<std::string>& dirs) {
        std::string text;
        for (const std::string& dir : dirs)
            text += "fontpath " + dir + "\n";
        homeDir.write(".dorvikrc", text);
        loadConfig(".dorvikrc");
    }

    // As members of the fixture, both directories exist until after TearDown and are new for each
    // test.
    ScratchDirectory homeDir;
    ScratchDirectory fontDir;
    std::string savedHome;
    bool hadHome = false;
};

// A program whose encoding has one entry, code 65. The tests give each file its own glyph name
// there, so the name found at 65 tells which file was read.
std::string alphaProgram(const char* glyph) {
    return fontprograms::type1Program({"%!PS-AdobeFont-1.0: MyFont\n", "/Encoding 256 array\n",
                                       std::string("dup 65 /") + glyph + " put\n",
                                       "readonly def\n"});
}

TEST_F(FontPathTest, ExternalPfaOnTheFontPathGivesTheEncoding) {
    fontDir.write("MyFont.pfa", alphaProgram("Alpha"));
    configure({fontDir.path()});
    BuiltFont built;
    buildFont("<< /Type /Font /Subtype /Type1 /BaseFont /MyFont >>", &built);
    ASSERT_NE(built.font->externalFile(), nullptr);
    EXPECT_EQ(std::string(built.font->externalFile()->cString()), fontDir.path() + "/MyFont.pfa");
    EXPECT_STREQ(built.font->glyphNameOf(65), "Alpha");
    // The program's encoding stands alone: a code it leaves out has no name, where standard Latin
    // would give B.
    EXPECT_EQ(built.font->glyphNameOf(66), nullptr);
    EXPECT_EQ(built.messages, "");
}

TEST_F(FontPathTest, SearchOrderAcrossNamesAndDirectories) {
    ScratchDirectory second;
    fontDir.write("Both.pfb", alphaProgram("FromPfb"));
    fontDir.write("Both.pfa", alphaProgram("FromPfa"));
    fontDir.write("Exact", alphaProgram("FromExact"));
    fontDir.write("Exact.pfa", alphaProgram("FromPfa"));
    second.write("Later.pfa", alphaProgram("FromSecond"));
    second.write("Both", alphaProgram("FromSecond"));
    configure({fontDir.path(), second.path()});
    // Both is in the first directory with two extensions, and pfb goes before pfa; the bare file
    // of that name in the second directory loses to either, so one directory is searched fully
    // before the next. Exact shows that the bare name goes before pfa, and Later that the search
    // moves on to the second directory.
    struct Case {
        const char* font;
        const char* glyph;
    } cases[] = {
        {"Both", "FromPfb"},
        {"Exact", "FromExact"},
        {"Later", "FromSecond"},
    };
    for (const Case& c : cases) {
        BuiltFont built;
        buildFont(std::string("<< /Subtype /Type1 /BaseFont /") + c.font + " >>", &built);
        EXPECT_STREQ(built.font->glyphNameOf(65), c.glyph) << c.font;
    }
}

TEST_F(FontPathTest, DictionaryEncodingWinsOverTheProgram) {
    fontDir.write("MyFont.pfa", alphaProgram("Alpha"));
    configure({fontDir.path()});
    BuiltFont built;
    buildFont("<< /Subtype /Type1 /BaseFont /MyFont /Encoding /WinAnsiEncoding >>", &built);
    // The file is found and recorded all the same; only its encoding gives way, so 65 is A and not
    // Alpha.
    ASSERT_NE(built.font->externalFile(), nullptr);
    EXPECT_STREQ(built.font->glyphNameOf(65), "A");
}

TEST_F(FontPathTest, OnlyType1FontsLookOnTheFontPath) {
    fontDir.write("MyFont.pfa", alphaProgram("Alpha"));
    configure({fontDir.path()});
    BuiltFont built;
    buildFont("<< /Subtype /TrueType /BaseFont /MyFont >>", &built);
    EXPECT_EQ(built.font->externalFile(), nullptr);
}

TEST_F(FontPathTest, NamesThatLeaveTheDirectoryAreNotLookedUp) {
    // Files that a careless join would reach from inside fontDir/sub.
    std::string sub = fontDir.path() + "/sub";
    // The font path will name this subdirectory, so that the files beside it are outside the path
    // but within reach of "..".
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    fontDir.write("Escaped.pfa", alphaProgram("Escaped"));
    fontDir.write("sub.pfa", alphaProgram("Parent"));
    fontDir.write("sub/..pfa", alphaProgram("DotDot"));
    fontDir.write("sub/.pfa", alphaProgram("Dot"));
    configure({sub});
    // In a PDF name #2F is a slash and #5C a backslash, so the first one reads "../Escaped" and
    // joined to sub would reach Escaped.pfa in the parent. "." with the extension added would be
    // sub/..pfa, which exists too.
    const char* names[] = {"/..#2FEscaped", "/.", "/..", "/a#5Cb", "/sub#2F..#2FEscaped"};
    for (const char* n : names) {
        BuiltFont built;
        buildFont(std::string("<< /Subtype /Type1 /BaseFont ") + n + " >>", &built);
        // The name itself is kept as the font's name; it is only the search that refuses it.
        ASSERT_NE(built.font->baseFontName(), nullptr) << n;
        EXPECT_EQ(built.font->externalFile(), nullptr) << n;
    }
    // The counterpart: an ordinary name in the same directory is found, so the nulls above do not
    // come from a font path that failed to load.
    fontDir.write("sub/Plain.pfa", alphaProgram("Plain"));
    BuiltFont plain;
    buildFont("<< /Subtype /Type1 /BaseFont /Plain >>", &plain);
    ASSERT_NE(plain.font->externalFile(), nullptr);
    EXPECT_STREQ(plain.font->glyphNameOf(65), "Plain");
}

TEST_F(FontPathTest, OnlyRegularFilesAreOpened) {
    std::string pipe = fontDir.path() + "/Piped";
    // Opening a FIFO for reading waits until something writes to it, so a lookup that opened this
    // one would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string dir = fontDir.path() + "/Folder";
    // A directory under the bare name must be passed over without ending the search: Folder.pfa,
    // tried later, is the file that counts.
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    fontDir.write("Folder.pfa", alphaProgram("FromFile"));
    configure({fontDir.path()});
    BuiltFont piped;
    buildFont("<< /Subtype /Type1 /BaseFont /Piped >>", &piped);
    EXPECT_EQ(piped.font->externalFile(), nullptr);
    BuiltFont folder;
    buildFont("<< /Subtype /Type1 /BaseFont /Folder >>", &folder);
    ASSERT_NE(folder.font->externalFile(), nullptr);
    EXPECT_STREQ(folder.font->glyphNameOf(65), "FromFile");
}

TEST_F(FontPathTest, InstalledTypeOneProgramsOnTheFontPath) {
    const char* dir = "/usr/share/fonts/type1/urw-base35";
    struct stat info;
    // The package may be absent on the machine, so its font is probed first and the test skipped
    // without it.
    if (stat((std::string(dir) + "/StandardSymbolsPS.t1").c_str(), &info) != 0)
        GTEST_SKIP() << "fonts-urw-base35 is not installed";
    configure({dir});
    BuiltFont built;
    // BaseFont carries the extension .t1, so the file is found under the bare name with nothing
    // added.
    buildFont("<< /Subtype /Type1 /BaseFont /StandardSymbolsPS.t1 >>", &built);
    ASSERT_NE(built.font->externalFile(), nullptr);
    EXPECT_STREQ(built.font->glyphNameOf(97), "alpha");
    // Substituted Times-Roman widths go by glyph name: "space" has one,
    // "alpha" none.
    EXPECT_NEAR(built.font->widthOf(32), 0.25, tolerance);
    EXPECT_NEAR(built.font->widthOf(97), 0, tolerance);
}

} // namespace
