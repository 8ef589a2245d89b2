/*
 * Checks how Type1CFontFile reads compact font programs that the tests put together byte by byte.
 * A case describes a CompactProgram, compactProgram turns it into bytes, and the reader's built-in
 * encoding is compared with the expected names. A name comes about in two steps: the encoding maps
 * a code to a glyph, and the charset maps that glyph to a string identifier. Further tests call
 * the number and index readers directly, and others cut or pad a program to move its parts to the
 * edge of the data.
 */
#include "fonts/Type1CFontFile.h"
#include "FontProgramBuilder.h"
#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fontprograms::card;
using fontprograms::CompactProgram;
using fontprograms::compactProgram;

namespace {

struct CompactCase {
    const char* label;
    CompactProgram program;
    bool hasEncoding;
    std::vector<NameCheck> names;
};

// glyphCount includes glyph 0, which encodings and charsets pass over, so the default of 4 leaves
// glyphs 1 to 3 to be given codes.
CompactProgram withEncoding(const std::string& ownEncoding, int glyphCount = 4, int charset = 0) {
    CompactProgram p;
    p.glyphCount = glyphCount;
    p.charset = charset;
    p.ownEncoding = ownEncoding;
    return p;
}

CompactProgram withCharset(const std::string& ownCharset, const std::string& ownEncoding,
                           int glyphCount, std::vector<std::string> strings = {}) {
    CompactProgram p = withEncoding(ownEncoding, glyphCount);
    p.ownCharset = ownCharset;
    p.strings = strings;
    return p;
}

// Takes numbers instead of a string literal, so that zero bytes do not end the data and values
// above 127 need no escapes.
std::string raw(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// An encoding starts with its format. Format 0 lists a code for each glyph from 1 on. Format 1
// lists ranges as first code and number of further codes: {100, 1} and {200, 5} with 6 glyphs give
// glyphs 1 and 2 the codes 100 and 101, glyphs 3 to 5 the codes 200 to 202, and then the glyphs
// run out. The high bit 0x80 announces supplements, each a code with a two-byte string identifier.
std::vector<CompactCase> compactCases() {
    CompactProgram standard;
    CompactProgram expert;
    expert.encoding = 1;
    // Identifiers up to 390 are standard strings and the program's own start at 391: 0x0186 is
    // 390, "Semibold", and 0x0187 is 391, the first own string. Charset ranges count like those of
    // the encoding, with one byte for the further glyphs in format 1 and two in format 2, so {1,
    // 0, 34, 2} covers 34 to 36, A to C. An unknown format still gives an encoding, but one
    // without names.
    return {
        {"encoding 0 is the standard encoding",
         standard,
         true,
         {{39, "quoteright"}, {96, "quoteleft"}, {200, "dieresis"}}},
        {"encoding 1 is the expert encoding",
         expert,
         true,
         {{33, "exclamsmall"}, {65, "asuperior"}, {255, "Ydieresissmall"}, {64, nullptr}}},
        {"format 0 with the ISOAdobe charset",
         withEncoding(raw({0, 3, 65, 66, 67})),
         true,
         {{65, "space"}, {66, "exclam"}, {67, "quotedbl"}, {68, nullptr}}},
        {"format 0 stops at the last glyph",
         withEncoding(raw({0, 5, 65, 66, 67, 68, 69}), 3),
         true,
         {{65, "space"}, {66, "exclam"}, {67, nullptr}}},
        {"format 1 ranges run on from glyph 1",
         withEncoding(raw({1, 2, 100, 1, 200, 5}), 6),
         true,
         {{100, "space"},
          {101, "exclam"},
          {200, "quotedbl"},
          {201, "numbersign"},
          {202, "dollar"},
          {203, nullptr}}},
        {"format 1 codes above 255 name nothing",
         withEncoding(raw({1, 1, 254, 3}), 5),
         true,
         {{254, "space"}, {255, "exclam"}, {0, nullptr}}},
        {"supplements after format 0",
         withEncoding(raw({0x80, 1, 65, 2, 66, 0, 34, 67, 0x01, 0x86}), 4),
         true,
         {{65, "space"}, {66, "A"}, {67, "Semibold"}}},
        {"supplement beyond the strings names nothing",
         withEncoding(raw({0x80, 0, 1, 70, 0x01, 0x90}), 4),
         true,
         {{70, nullptr}}},
        {"expert charset",
         withEncoding(raw({0, 3, 10, 11, 12}), 4, 1),
         true,
         {{10, "space"}, {11, "exclamsmall"}, {12, "Hungarumlautsmall"}}},
        {"expert subset charset",
         withEncoding(raw({0, 2, 10, 11}), 3, 2),
         true,
         {{10, "space"}, {11, "dollaroldstyle"}}},
        {"own charset format 0 with a string of the program",
         withCharset(raw({0, 0x01, 0x87, 0, 34}), raw({0, 2, 65, 66}), 3, {"Custom"}),
         true,
         {{65, "Custom"}, {66, "A"}}},
        {"own charset format 1",
         withCharset(raw({1, 0, 34, 2}), raw({0, 3, 65, 66, 67}), 4),
         true,
         {{65, "A"}, {66, "B"}, {67, "C"}}},
        {"own charset format 2",
         withCharset(raw({2, 0, 66, 0, 1}), raw({0, 2, 97, 98}), 3),
         true,
         {{97, "a"}, {98, "b"}}},
        {"own charset of an unknown format names nothing",
         withCharset(raw({7, 0, 66}), raw({0, 1, 97}), 2),
         true,
         {{97, nullptr}}},
        {"charset identifier beyond every table names nothing",
         withCharset(raw({0, 0xff, 0xff}), raw({0, 1, 97}), 2),
         true,
         {{97, nullptr}}},
        {"encoding of an unknown format is empty",
         withEncoding(raw({5, 1, 65})),
         true,
         {{65, nullptr}}},
    };
}

TEST(Type1CFontFileTest, BuiltInEncodings) {
    for (const CompactCase& c : compactCases()) {
        // The reader gets a pointer into this string, so the string is declared first and outlives
        // it.
        std::string program = compactProgram(c.program);
        Type1CFontFile file(programBytes(program), program.size());
        EXPECT_STREQ(file.getName(), "TestFont") << c.label;
        expectBuiltInEncoding(&file, c.hasEncoding, c.names, c.label);
    }
}

TEST(Type1CFontFileTest, GlyphCountIsTheCharStringsCountEvenWhenTheirDataIsCut) {
    std::string program = compactProgram(withEncoding(raw({0, 3, 65, 66, 67})));
    // Dropping the last byte cuts the data of the last glyph but not the count at the head of the
    // index, so code 67 must keep its name.
    program.resize(program.size() - 1);
    Type1CFontFile file(programBytes(program), program.size());
    expectBuiltInEncoding(&file, true, {{65, "space"}, {66, "exclam"}, {67, "quotedbl"}},
                          "CharStrings data cut short");
}

TEST(Type1CFontFileTest, ProgramsWithoutAReadableStructureHaveNoEncoding) {
    CompactProgram farAway;
    // An offset of 1073741824, far beyond the few bytes of the program.
    farAway.encoding = 1 << 30;
    // The third header byte is the header's size, 4 or, to overshoot the data, 200. The name index
    // with count 5 would need six offsets and has two. In the row without a top dictionary both
    // indexes have count 0. Such programs give a null encoding, not an empty one.
    struct Case {
        const char* label;
        std::string program;
    } cases[] = {
        {"empty", ""},
        {"header only", raw({1, 0, 4, 1})},
        {"header size past the end", raw({1, 0, 200, 1})},
        {"name index past the end", raw({1, 0, 4, 1, 0, 5, 1, 1, 2})},
        {"no top dictionary", raw({1, 0, 4, 1, 0, 0, 0, 0})},
        {"encoding offset past the end", compactProgram(farAway)},
    };
    for (const Case& c : cases) {
        Type1CFontFile file(programBytes(c.program), c.program.size());
        EXPECT_EQ(file.builtInEncoding(false), nullptr) << c.label;
    }
}

TEST(Type1CFontFileTest, TopDictionaryNumbers) {
    // One byte b means b - 139, so 32 is -107. From 247 to 250 a second byte follows: 250, 255 is
    // 3 * 256 + 255 + 108 = 1131, and 251 to 254 mirror this below zero. After 30 come half bytes:
    // digits, a for the point, b for E, c for E-, e for minus and f for the end, so 1a 25 ff is
    // 1.25. length is where the next number would start.
    struct Case {
        const char* label;
        std::string bytes;
        double value;
        size_t length;
    } cases[] = {
        {"28 is unsigned", raw({28, 0xff, 0xff}), 65535, 3},
        {"28 small", raw({28, 0x01, 0x02}), 258, 3},
        {"29 is signed", raw({29, 0xff, 0xff, 0xff, 0xfe}), -2, 5},
        {"29 large", raw({29, 0x00, 0x01, 0x00, 0x00}), 65536, 5},
        {"one byte low", raw({32}), -107, 1},
        {"one byte zero", raw({139}), 0, 1},
        {"one byte high", raw({246}), 107, 1},
        {"two bytes positive", raw({247, 0}), 108, 2},
        {"two bytes positive high", raw({250, 255}), 1131, 2},
        {"two bytes negative", raw({251, 0}), -108, 2},
        {"two bytes negative low", raw({254, 255}), -1131, 2},
        {"real", raw({30, 0x1a, 0x25, 0xff}), 1.25, 4},
        {"negative real with exponent", raw({30, 0xe2, 0xa2, 0x5b, 0x1f}), -2.25e1, 5},
        {"real with negative exponent", raw({30, 0x1c, 0x3f}), 1e-3, 3},
        {"real cut off by the end", raw({30, 0x12}), 12, 2},
    };
    for (const Case& c : cases) {
        Type1CFontFile::Number n =
            Type1CFontFile::readNumber(programBytes(c.bytes), c.bytes.size(), 0);
        ASSERT_TRUE(n.valid) << c.label;
        EXPECT_DOUBLE_EQ(n.value, c.value) << c.label;
        EXPECT_EQ(n.next, c.length) << c.label;
    }
    // Unlike a real, which may simply end with the data, a 28 without both its bytes is invalid.
    std::string truncated = raw({28, 0xff});
    EXPECT_FALSE(Type1CFontFile::readNumber(programBytes(truncated), truncated.size(), 0).valid);
}

TEST(Type1CFontFileTest, OffsetOperandOf28IsUnsigned) {
    // The encoding offset is written as 28 FF FF: read as 65535 it finds the
    // encoding placed there; read as -1 it would find none.
    std::string dict = raw({28, 0xff, 0xff, 16}) + fontprograms::longOperand(70000) + raw({17});
    std::string program = raw({1, 0, 4, 1}) + fontprograms::index({"F"}) +
                          fontprograms::index({dict}) + fontprograms::index({}) +
                          fontprograms::index({});
    // Zero bytes fill the gap so that each part begins exactly at the offset the dictionary names,
    // 65535 and then 70000.
    program.resize(65535, '\0');
    program += raw({0, 1, 65});
    program.resize(70000, '\0');
    // Two CharStrings make glyph 1 the only one to encode; it gets code 65 and, with no charset
    // given, the name "space".
    program += fontprograms::index({"a", "b"});
    Type1CFontFile file(programBytes(program), program.size());
    ASSERT_NE(file.builtInEncoding(false), nullptr);
    EXPECT_STREQ(file.builtInEncoding(false)->nameOf(65), "space");
}

TEST(Type1CFontFileTest, IndexesWithWiderOffsets) {
    // The empty element makes two neighbouring offsets equal, which must not count as an error.
    // Offsets start at 1, so here they are 1, 4, 4 and 8.
    std::vector<std::string> elements = {"abc", "", "defg"};
    for (int size = 1; size <= 4; ++size) {
        std::string data = fontprograms::index(elements, size);
        Type1CFontFile::Index index = Type1CFontFile::readIndex(programBytes(data), data.size(), 0);
        ASSERT_TRUE(index.valid) << size;
        EXPECT_EQ(index.count, 3);
        // The end is the first byte after the index, which is how a reader finds the index that
        // follows.
        EXPECT_EQ(index.end, data.size());
        size_t start, end;
        ASSERT_TRUE(
            Type1CFontFile::indexElement(programBytes(data), data.size(), index, 2, &start, &end));
        EXPECT_EQ(data.substr(start, end - start), "defg");
        EXPECT_FALSE(
            Type1CFontFile::indexElement(programBytes(data), data.size(), index, 3, &start, &end));
    }
    // Only sizes 1 to 4 are valid for an offset.
    std::string bad = card(1, 2) + raw({5, 1, 2});
    EXPECT_FALSE(Type1CFontFile::readIndex(programBytes(bad), bad.size(), 0).valid)
        << "offset size 5";
}

} // namespace
