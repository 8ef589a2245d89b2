/*
 * Checks both directions of GlyphEncoding, code to name through nameOf and name to code through
 * codeOf, on the built-in tables and on encodings changed by setGlyphName. Reverse lookups use a
 * hash table whose slots hashSlot exposes: each holds a code, emptySlot or deletedSlot. Renaming a
 * code can leave a deleted mark, so later results depend on the order of the setGlyphName calls.
 * The built-in encodings are shared between tests, so changes are made only to copies and fresh
 * encodings.
 */
#include "fonts/GlyphEncoding.h"
#include "base/Memory.h"
#include "fonts/BuiltinEncodings.h"
#include "fonts/StandardFontTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

struct LookupCase {
    const char* label;
    const GlyphEncoding* encoding;
    const char* name;
    // -1 where the encoding has no such name.
    int code;
};

TEST(GlyphEncodingTest, ReverseLookupsOfTheBuiltInEncodings) {
    // Where a name stands at two codes the higher one is expected: WinAnsi also has bullet at 127,
    // as NamesOfCodes checks, yet the lookup gives 158. Codes from 256 up hold glyphs that no
    // single byte can reach, such as minus at 308.
    const LookupCase cases[] = {
        {"standard quoteright", &standardLatinEncoding, "quoteright", 39},
        {"standard quoteleft", &standardLatinEncoding, "quoteleft", 96},
        {"standard Aacute above 255", &standardLatinEncoding, "Aacute", 256},
        {"standard minus", &standardLatinEncoding, "minus", 308},
        {"standard zcaron last", &standardLatinEncoding, "zcaron", 334},
        {"standard unknown name", &standardLatinEncoding, "nosuchglyph", -1},
        {"standard empty name", &standardLatinEncoding, "", -1},
        {"winansi space is the higher code", &winAnsiEncoding, "space", 160},
        {"winansi bullet is the higher code", &winAnsiEncoding, "bullet", 158},
        {"winansi hyphen is the higher code", &winAnsiEncoding, "hyphen", 173},
        {"winansi quotesingle", &winAnsiEncoding, "quotesingle", 39},
        {"winansi ydieresis", &winAnsiEncoding, "ydieresis", 255},
        {"macroman space", &macRomanEncoding, "space", 202},
        {"macroman grave", &macRomanEncoding, "grave", 96},
        {"macroman caron", &macRomanEncoding, "caron", 255},
        {"macroman Adieresis", &macRomanEncoding, "Adieresis", 128},
        {"symbol alpha", &symbolEncoding, "alpha", 97},
        {"symbol apple above 255", &symbolEncoding, "apple", 256},
        {"symbol Euro absent", &symbolEncoding, "Euro", -1},
        {"dingbats a1", &zapfDingbatsEncoding, "a1", 33},
        {"dingbats a205 above 255", &zapfDingbatsEncoding, "a205", 256},
        {"dingbats a96 last", &zapfDingbatsEncoding, "a96", 269},
        {"font program standard", &fontProgramStandardEncoding, "germandbls", 251},
        {"font program standard has no extension", &fontProgramStandardEncoding, "Aacute", -1},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(c.encoding->codeOf(c.name), c.code) << c.label;
}

struct SizeCase {
    const char* label;
    const GlyphEncoding* encoding;
    int size;
};

TEST(GlyphEncodingTest, BuiltInSizes) {
    // A size is one more than the last code: zcaron at 334 ends the 335 codes of standard Latin,
    // a96 at 269 the 270 of ZapfDingbats.
    const SizeCase cases[] = {
        {"standard Latin", &standardLatinEncoding, 335},
        {"Symbol", &symbolEncoding, 257},
        {"ZapfDingbats", &zapfDingbatsEncoding, 270},
        {"MacRoman", &macRomanEncoding, 256},
        {"WinAnsi", &winAnsiEncoding, 256},
        {"font program standard", &fontProgramStandardEncoding, 256},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(c.encoding->getSize(), c.size) << c.label;
        EXPECT_FALSE(c.encoding->ownsNames()) << c.label;
    }
}

struct NameCase {
    const char* label;
    const GlyphEncoding* encoding;
    int code;
    const char* name; // null: no name
};

TEST(GlyphEncodingTest, NamesOfCodes) {
    const NameCase cases[] = {
        {"standard control code", &standardLatinEncoding, 10, nullptr},
        {"standard 160 unnamed", &standardLatinEncoding, 160, nullptr},
        {"standard 39", &standardLatinEncoding, 39, "quoteright"},
        {"symbol 160 unnamed", &symbolEncoding, 160, nullptr},
        {"symbol 240 unnamed", &symbolEncoding, 240, nullptr},
        {"symbol 128 unnamed", &symbolEncoding, 128, nullptr},
        {"dingbats 128 unnamed", &zapfDingbatsEncoding, 128, nullptr},
        {"dingbats 141 unnamed", &zapfDingbatsEncoding, 141, nullptr},
        {"dingbats 257", &zapfDingbatsEncoding, 257, "a206"},
        {"dingbats 262", &zapfDingbatsEncoding, 262, "a89"},
        {"macroman 127 unnamed", &macRomanEncoding, 127, nullptr},
        {"macroman 173 unnamed", &macRomanEncoding, 173, nullptr},
        {"macroman 39", &macRomanEncoding, 39, "quotesingle"},
        {"winansi 127", &winAnsiEncoding, 127, "bullet"},
        {"winansi 31 unnamed", &winAnsiEncoding, 31, nullptr},
    };
    for (const NameCase& c : cases) {
        const char* got = c.encoding->nameOf(c.code);
        if (!c.name)
            EXPECT_EQ(got, nullptr) << c.label;
        else
            EXPECT_STREQ(got, c.name) << c.label;
    }
}

TEST(GlyphEncodingTest, EmptyEncodingHasNoNamesAndEmptySlots) {
    GlyphEncoding empty;
    EXPECT_EQ(empty.getSize(), 256);
    EXPECT_TRUE(empty.ownsNames());
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(empty.nameOf(code), nullptr);
    for (int i = 0; i < GlyphEncoding::hashSize; ++i)
        EXPECT_EQ(empty.hashSlot(i), GlyphEncoding::emptySlot);
    EXPECT_EQ(empty.codeOf("A"), -1);
}

TEST(GlyphEncodingTest, SetGlyphNameInACopyKeepsTheHigherCode) {
    GlyphEncoding* copy = standardLatinEncoding.copy();
    // Code 66 already has the name B, so code 65 gets the name but not the hash slot: nameOf(65)
    // gives B while codeOf("B") stays at 66.
    copy->setGlyphName(65, copyCString("B"));
    EXPECT_EQ(copy->codeOf("A"), -1);
    EXPECT_EQ(copy->codeOf("B"), 66);
    EXPECT_STREQ(copy->nameOf(65), "B");
    // The source is untouched.
    EXPECT_EQ(standardLatinEncoding.codeOf("A"), 65);
    EXPECT_STREQ(standardLatinEncoding.nameOf(65), "A");
    delete copy;
}

TEST(GlyphEncodingTest, CopyHasTheSameSlotsDeletedMarksIncluded) {
    GlyphEncoding* first = winAnsiEncoding.copy();
    // The search for Alpha starts at (65 * 61 + 108) % 419 = 302 and that for Beta at 356, far
    // from 65 and 66 where A and B start. Neither new name fills a mark left by an old one, so two
    // marks remain.
    first->setGlyphName(65, copyCString("Alpha"));
    first->setGlyphName(66, copyCString("Beta"));
    int deleted = 0;
    for (int i = 0; i < GlyphEncoding::hashSize; ++i)
        deleted += first->hashSlot(i) == GlyphEncoding::deletedSlot;
    EXPECT_EQ(deleted, 2);
    GlyphEncoding second(first);
    EXPECT_TRUE(second.ownsNames());
    EXPECT_EQ(second.getSize(), 256);
    // Equal slots mean that the marks are copied too; filling a table afresh from the names would
    // leave none.
    for (int i = 0; i < GlyphEncoding::hashSize; ++i)
        EXPECT_EQ(second.hashSlot(i), first->hashSlot(i)) << "slot " << i;
    for (int code = 0; code < 256; ++code) {
        if (first->nameOf(code)) {
            EXPECT_STREQ(second.nameOf(code), first->nameOf(code));
            EXPECT_NE(second.nameOf(code), first->nameOf(code)) << "names are duplicated";
        }
    }
    // The copy is searched after its source is gone, which works only if it holds names of its
    // own.
    delete first;
    EXPECT_EQ(second.codeOf("Alpha"), 65);
    EXPECT_EQ(second.codeOf("A"), -1);
}

TEST(GlyphEncodingTest, ReplacedNameIsFoundPastADeletedSlot) {
    GlyphEncoding encoding;
    // The name hashes to (97 * 61 + 98) % 419 = 149. One name has one slot, so code 11 replaces
    // code 10 there.
    encoding.setGlyphName(10, copyCString("ab"));
    encoding.setGlyphName(11, copyCString("ab"));
    EXPECT_EQ(encoding.codeOf("ab"), 11);
    encoding.setGlyphName(11, copyCString("xy"));
    EXPECT_EQ(encoding.codeOf("xy"), 11);
    // Code 10 lost its slot to code 11; that slot is now deleted.
    EXPECT_EQ(encoding.codeOf("ab"), -1);
    // The search for a place starts at 149 again, where the deleted mark must keep the name
    // neither from being stored nor from being found.
    encoding.setGlyphName(12, copyCString("ab"));
    EXPECT_EQ(encoding.codeOf("ab"), 12);
}

TEST(GlyphEncodingTest, SetGlyphNameOnABorrowedTableCopiesItFirst) {
    // The encoding starts out on a table it does not own; writing into winAnsiNames itself would
    // change the names for its other users.
    GlyphEncoding borrowed(winAnsiNames, 256);
    borrowed.setGlyphName(65, copyCString("Alpha"));
    EXPECT_TRUE(borrowed.ownsNames());
    EXPECT_STREQ(borrowed.nameOf(65), "Alpha");
    EXPECT_STREQ(winAnsiEncoding.nameOf(65), "A");
}

TEST(GlyphEncodingTest, SetGlyphNameOutsideTheTableIsIgnored) {
    GlyphEncoding encoding;
    // 256 and -1 lie just outside the valid codes 0 to 255, one on either side.
    encoding.setGlyphName(256, copyCString("A"));
    encoding.setGlyphName(-1, copyCString("A"));
    EXPECT_EQ(encoding.codeOf("A"), -1);
}

TEST(GlyphEncodingTest, HashIndexFollowsTheTwoByteFormula) {
    // One byte is its own index; with two it is first * 61 + second, modulo 419, so "AB" gives
    // 4031 % 419 = 260. Bytes count as unsigned: 0x80 gives 128, where a signed char would give a
    // negative index.
    struct Case {
        const char* label;
        const char* name;
        int index;
    } cases[] = {
        {"empty", "", 0},
        {"one byte", "A", 65},
        {"two bytes", "AB", (65 * 61 + 66) % 419},
        {"only two bytes count", "ABCDEF", (65 * 61 + 66) % 419},
        {"high bytes", "\xff\xff", (255 * 61 + 255) % 419},
        {"high first byte", "\x80", 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphEncoding::hashIndex(c.name), c.index) << c.label;
}

TEST(GlyphEncodingTest, ProbingRunsUpwardsAndWrapsFromTheLastSlotToTheFirst) {
    // "f>" and "e{" both hash to 418, the last slot.
    GlyphEncoding encoding;
    // 102 * 61 + 62 and 101 * 61 + 123 are both 6284, and 6284 % 419 = 418.
    encoding.setGlyphName(1, copyCString("f>"));
    encoding.setGlyphName(2, copyCString("e{"));
    encoding.setGlyphName(3, copyCString("f>"));
    EXPECT_EQ(encoding.hashSlot(418), 3) << "the same name keeps the higher code";
    EXPECT_EQ(encoding.hashSlot(0), 2) << "the next free slot after 418 is 0";
    EXPECT_EQ(encoding.hashSlot(1), GlyphEncoding::emptySlot);
    EXPECT_EQ(encoding.codeOf("e{"), 2);
    // Renaming code 3 marks its slot deleted; the search for "e{" passes it.
    encoding.setGlyphName(3, copyCString("zz"));
    EXPECT_EQ(encoding.hashSlot(418), GlyphEncoding::deletedSlot);
    EXPECT_EQ(encoding.codeOf("e{"), 2);
    // Code 1 was given this name first, but code 3 took over its slot, so renaming code 3 leaves
    // the name without one.
    EXPECT_EQ(encoding.codeOf("f>"), -1);
    // A new name on the same path takes the deleted slot.
    encoding.setGlyphName(4, copyCString("e{"));
    EXPECT_EQ(encoding.hashSlot(418), 4);
    // 418 is the start slot of this name, so the search meets code 4 before it could get to slot
    // 0, where code 2 was stored.
    EXPECT_EQ(encoding.codeOf("e{"), 4);
}

TEST(GlyphEncodingTest, AFullTableNeverLoops) {
    // More names than slots: every probe walk is bounded.
    const int count = 600;
    static char buffers[count][8];
    static const char* table[count];
    // Each name begins with g and a digit, so all 600 start their search in one of the slots 46 to
    // 55 and must probe onwards from there. The 419 slots run out before the names do.
    for (int i = 0; i < count; ++i) {
        snprintf(buffers[i], sizeof(buffers[i]), "g%d", i);
        table[i] = buffers[i];
    }
    GlyphEncoding big(table, count);
    int stored = 0;
    for (int i = 0; i < GlyphEncoding::hashSize; ++i)
        stored += big.hashSlot(i) >= 0;
    EXPECT_EQ(stored, GlyphEncoding::hashSize);
    EXPECT_EQ(big.codeOf("g0"), 0);
    // The slots are used up before g599 comes, so it was never stored. With no empty slot left to
    // end the search, the walk has to stop by its own limit.
    EXPECT_EQ(big.codeOf("g599"), -1);
    EXPECT_EQ(big.codeOf("nothere"), -1);
}

} // namespace
