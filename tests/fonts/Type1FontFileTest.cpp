/*
 * Checks how Type1FontFile finds the font name and the built-in encoding in the text of a Type 1
 * program. The reader goes line by line: it looks for an encoding line near the top, then takes
 * either the standard encoding or the dup lines of an array. The cases feed it small programs in
 * plain and segmented form and probe its limits on lines and line length. Two more tests cover who
 * owns the encoding, and real installed fonts.
 */
#include "fonts/Type1FontFile.h"
#include "FontProgramBuilder.h"
#include "FontTestSupport.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using fontprograms::segmented;
using fontprograms::type1Program;

namespace {

struct Type1Case {
    const char* label;
    std::string program;
    bool hasEncoding;
    std::vector<NameCheck> names;
};

std::vector<std::string> filler(int lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines; ++i)
        out.push_back("% filler line\n");
    return out;
}

// The left list is taken by value, so the lines are added to a copy.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> dupLines(int first, int count) {
    std::vector<std::string> out;
    for (int code = first; code < first + count; ++code)
        out.push_back("dup " + std::to_string(code % 256) + " /g" + std::to_string(code) +
                      " put\n");
    return out;
}

std::vector<Type1Case> type1Cases() {
    const std::string head = "%!PS-AdobeFont-1.0: TestFont 001.000\n";
    return {
        {"standard encoding line",
         type1Program({head, "/FontName /TestFont def\n", "/Encoding StandardEncoding def\n"}),
         true,
         {{39, "quoteright"}, {96, "quoteleft"}, {65, "A"}, {160, nullptr}}},
        {"array with a code out of range",
         type1Program({head, "/Encoding 256 array\n", "0 1 255 {1 index exch /.notdef put} for\n",
                       "dup 65 /Alpha put\n", "dup 300 /Beta put\n", "readonly def\n",
                       "dup 66 /Gamma put\n"}),
         true,
         {{65, "Alpha"}, {44, nullptr}, {66, nullptr}}},
        {"later dup replaces an earlier one",
         type1Program({head, "/Encoding 256 array\n", "dup 65 /Alpha put\n", "dup 65 /Omega put\n",
                       "readonly def\n"}),
         true,
         {{65, "Omega"}}},
        {"tabs, CR line ends and empty lines",
         type1Program({head, "\r\n\r\n/Encoding 256 array\r", "\tdup\t32\t/space put\r\r",
                       "  dup 33 /exclam put\r\n", "readonly def\r"}),
         true,
         {{32, "space"}, {33, "exclam"}}},
        // A code that is no number reads as 0, as a plain decimal read does.
        {"negative and garbage codes",
         type1Program({head, "/Encoding 256 array\n", "dup -1 /minus put\n", "dup x /x put\n",
                       "dup 99999999999999999999 /huge put\n", "dup 7 space put\n",
                       "dup 8 /eight put\n", "def\n", "readonly def\n"}),
         true,
         {{0, "x"}, {7, nullptr}, {8, "eight"}}},
        {"no encoding line", type1Program({head, "/FontName /TestFont def\n"}), false, {}},
        {"encoding match must start the line",
         type1Program({head, " /Encoding StandardEncoding def\n"}),
         false,
         {}},
        {"encoding on line 100",
         type1Program(filler(99) + std::vector<std::string>{"/Encoding StandardEncoding def\n"}),
         true,
         {{39, "quoteright"}}},
        {"encoding after line 100",
         type1Program(filler(100) + std::vector<std::string>{"/Encoding StandardEncoding def\n"}),
         false,
         {}},
        {"array lines end after 300 lines",
         type1Program(std::vector<std::string>{"/Encoding 256 array\n"} + dupLines(0, 400)),
         true,
         {{0, "g256"}, {42, "g298"}, {43, "g43"}, {255, "g255"}}},
        {"segmented form",
         segmented("%!PS-AdobeFont-1.0: TestFont\n/Encoding 256 array\ndup 65 /Alpha put\nreadonly "
                   "def\n"),
         true,
         {{65, "Alpha"}}},
        {"segmented form, encoding on the first line",
         segmented("/Encoding StandardEncoding def\n"),
         true,
         {{39, "quoteright"}}},
        {"empty program", "", false, {}},
    };
}

TEST(Type1FontFileTest, BuiltInEncodings) {
    for (const Type1Case& c : type1Cases()) {
        // The list from type1Cases() lives until the loop ends, so the bytes the reader points to
        // stay valid.
        Type1FontFile file(programBytes(c.program), c.program.size());
        expectBuiltInEncoding(&file, c.hasEncoding, c.names, c.label);
    }
}

// "dup 65 /" takes 8 of the 255 bytes, which leaves 247 of the 300 letters for the name. The name
// is kept although the cut also removes the "put" behind it.
TEST(Type1FontFileTest, OnlyTheFirst255BytesOfALineCount) {
    std::string longName(300, 'x');
    std::string program =
        type1Program({"/Encoding 256 array\n", "dup 65 /" + longName + " put\n", "readonly def\n"});
    Type1FontFile file(programBytes(program), program.size());
    GlyphEncoding* encoding = file.builtInEncoding(false);
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(std::string(encoding->nameOf(65)), std::string(255 - 8, 'x'));
}

TEST(Type1FontFileTest, TakingOverTheEncoding) {
    std::string program =
        type1Program({"/FontName /Demo def\n", "/Encoding StandardEncoding def\n"});
    // Declared outside the block so that it can be used after the reader has been destroyed.
    GlyphEncoding* taken;
    {
        Type1FontFile file(programBytes(program), program.size());
        EXPECT_STREQ(file.getName(), "Demo");
        // Passing true hands the encoding to the caller, who must delete it; with false it stays
        // with the reader and must not be used after it.
        taken = file.builtInEncoding(true);
        ASSERT_NE(taken, nullptr);
        // The reader still gives out the same encoding after the handover, not null and not a
        // second copy.
        EXPECT_EQ(file.builtInEncoding(false), taken);
    }
    // Still alive after the reader is gone.
    EXPECT_STREQ(taken->nameOf(39), "quoteright");
    delete taken;
}

// The real Type 1 programs of the standard fonts' metric-compatible
// replacements, in both the text and the segmented form.
struct InstalledCase {
    const char* path;
    std::vector<NameCheck> names;
};

TEST(Type1FontFileTest, InstalledPrograms) {
    const char* dir = "/usr/share/fonts/type1/urw-base35/";
    // One file stands for the whole package; without it the test is skipped, not failed.
    if (!fileExists(std::string(dir) + "NimbusSans-Regular.t1"))
        GTEST_SKIP() << "fonts-urw-base35 is not installed";
    const InstalledCase cases[] = {
        {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
         {{39, "quoteright"}, {65, "A"}}},
        {"/usr/share/fonts/type1/urw-base35/NimbusRoman-Bold.t1",
         {{96, "quoteleft"}, {251, "germandbls"}}},
        {"/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1",
         {{65, "Alpha"}, {97, "alpha"}, {34, "universal"}}},
        {"/usr/share/fonts/type1/urw-base35/D050000L.t1", {{33, "a1"}, {254, "a191"}}},
        {"/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb", {{39, "quoteright"}}},
        {"/usr/share/fonts/X11/Type1/StandardSymbolsPS.pfb",
         {{65, "Alpha"}, {254, "bracerightbt"}}},
    };
    for (const InstalledCase& c : cases) {
        // The rows lie in two directories, and the second can be absent even when the first is
        // there, so each file is checked by itself.
        if (!fileExists(c.path))
            continue;
        std::string program = readWholeFile(c.path);
        Type1FontFile file(programBytes(program), program.size());
        GlyphEncoding* encoding = file.builtInEncoding(false);
        // Stops the test here, as expectNames uses the pointer without checking it for null.
        ASSERT_NE(encoding, nullptr) << c.path;
        expectNames(encoding, c.names, c.path);
    }
}

} // namespace
