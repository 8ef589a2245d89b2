// The readers behind "-unicode": ToUnicode maps, encoding CMaps, CID widths,
// and the FontInfo of a composite font, each from small files whose objects
// are written out here.
#include "FontTestSupport.h"
#include "base/Settings.h"
#include "fonts/CMap.h"
#include "fonts/CMapParser.h"
#include "fonts/CidWidths.h"
#include "fonts/FontInfo.h"
#include "fonts/MapEntryBudget.h"
#include "fonts/RangeIndex.h"
#include "fonts/ToUnicodeMap.h"
#include "pdf/XrefTable.h"
#include "stream/MemoryStream.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// /Length counts the bytes of data alone; the newline before endstream is outside it. The size
// comes from the string and not from a terminator, so data may hold zero bytes.
std::string streamObject(const std::string& dictEntries, const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " " + dictEntries + " >>\nstream\n" +
           data + "\nendstream";
}

// A file of the objects (numbered from 1; object 1 is the catalog) with its
// table active while the test runs; stream(n) is object n, loaded.
struct ObjectFile {
    // table is declared before loaded, so on destruction the loaded object goes first, while the
    // table it was read from still exists.
    OpenedTable table;
    PdfObject loaded;
    explicit ObjectFile(const std::vector<std::string>& objects) : table(classicFile(objects)) {}
    // Hands out the address of one reused member: a second call replaces the object an earlier
    // pointer refers to, so a test must be done with one object before it asks for the next.
    PdfObject* object(int num) {
        loaded = PdfObject();
        table.table->loadObject(num, 0, &loaded);
        return &loaded;
    }
};

// Runs make with standard error captured; the messages.
template <class F> std::string messagesOf(F make) {
    // Google Test allows one capture of stderr at a time, so make must not start its own and calls
    // of messagesOf can't be nested.
    testing::internal::CaptureStderr();
    make();
    return testing::internal::GetCapturedStderr();
}

// Zero or negative times gives an empty string.
std::string repeated(const std::string& text, long times) {
    std::string out;
    for (long i = 0; i < times; ++i)
        out += text;
    return out;
}

// Upper-case hexadecimal without leading zeros, separated by single blanks: {0x41, 0x1F7FE}
// becomes "41 1F7FE". With n at 0 the result is empty, which is how the tables below write a code
// that maps to nothing.
std::string charsText(const unsigned* chars, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        char hex[16];
        snprintf(hex, sizeof hex, "%s%X", i ? " " : "", chars[i]);
        out += hex;
    }
    return out;
}

// The settings option for the test's duration.
struct UnicodeSetting {
    // As a member, guard is constructed before the constructor body changes settings.unicode, so
    // it sees the settings as they were.
    SettingsGuard guard;
    explicit UnicodeSetting(int on) { settings.unicode = on; }
};

// DamagedProgramsEndSafely reuses this program as raw material, so a change here alters its inputs
// too. The fourth range has to count on the decoded character: D83D DFFE is 1F7FE, and two steps
// on is 1F800, which needs the different pair D83E DC00. Adding 2 to the last unit alone would
// give E000, which is no longer a low surrogate.
const char* const everyForm = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                              "/CMapName /Test-Identity-UCS def\n"
                              "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                              "5 beginbfchar\n"
                              "<0003> <0020>\n"
                              "<0010> <00660066>\n" // a ligature: ff
                              "<0011> <D83DDE00>\n" // a character beyond the first plane
                              "<0012> <41>\n"       // one byte: itself
                              "<0013> <D800>\n"     // an unpaired surrogate stays as it is
                              "endbfchar\n"
                              "5 beginbfrange\n"
                              "<0020> <0022> <0061>\n" // a b c
                              "<0030> <0032> [<4E2D> <6587> <0066006C>]\n"
                              "<00FE> <0101> <FFFE>\n"         // counts up to FFFF and no further
                              "<0040> <0042> <0041D83DDFFE>\n" // a pair counts as one
                              "<0050> <0051> <DBFFDFFF>\n"     // up to 10FFFF
                              "endbfrange\n"
                              "endcmap CMapName currentdict /CMap defineresource pop end end\n";

TEST(ToUnicodeMap, EveryFormOfEntry) {
    ObjectFile file({"<< /Type /Catalog >>", streamObject("", everyForm)});
    ToUnicodeMap* map = nullptr;
    std::string messages = messagesOf([&] { map = ToUnicodeMap::fromStream(file.object(2)); });
    EXPECT_EQ(messages, "");
    // Codes 04, 23 and 33 lie just past an entry and must map to nothing. The range from FE starts
    // at FFFE, so FF gives FFFF and 100 has no value left. In the same way 50 gives 10FFFF, and 51
    // would pass the end of Unicode.
    struct Row {
        unsigned code;
        const char* chars;
    } rows[] = {
        {0x03, "20"},       {0x10, "66 66"},    {0x11, "1F600"},    {0x12, "41"},
        {0x13, "D800"},     {0x20, "61"},       {0x22, "63"},       {0x23, ""},
        {0x30, "4E2D"},     {0x31, "6587"},     {0x32, "66 6C"},    {0x33, ""},
        {0xFE, "FFFE"},     {0xFF, "FFFF"},     {0x100, ""},        {0x04, ""},
        {0x40, "41 1F7FE"}, {0x41, "41 1F7FF"}, {0x42, "41 1F800"}, {0x50, "10FFFF"},
        {0x51, ""},
    };
    for (const Row& row : rows) {
        unsigned chars[ToUnicodeMap::maxChars];
        // lookup returns how many characters it wrote. charsText reads just that many, so the
        // uninitialised rest of the buffer is not touched.
        int n = map->lookup(row.code, chars, ToUnicodeMap::maxChars);
        EXPECT_EQ(charsText(chars, n), row.chars) << "code " << row.code;
    }
    // fromStream hands over a heap object that the test has to delete.
    delete map;
}

TEST(ToUnicodeMap, BadAndHugeMapsAreBounded) {
    std::string huge = "1 beginbfrange\n";
    // The section header announces one entry, a million follow, and no end operator closes them,
    // so the bound can't come from the announced count. The entries are alike, so code 41 gives 41
    // + 41 = 82 (hexadecimal) whichever of them is kept.
    for (int i = 0; i < 1000000; ++i)
        huge += "<0000> <FFFF> <0041>\n";
    // In the first row code 1 is complete before the data ends inside the second entry, so it
    // survives. Eighty digits are 40 bytes or 20 UTF-16 units, of which 16 remain, without a
    // message. The token row spends the budget on plain numbers, so the valid entry behind them is
    // not seen, again without a message.
    struct Row {
        const char* name;
        std::string data;
        unsigned code;
        const char* chars;
        const char* messages;
    } rows[] = {
        {"truncated in a section", "2 beginbfchar <0001> <0041> <0002>", 1, "41",
         "Error: Bad entry in ToUnicode map\n"},
        {"odd destinations are dropped", "2 beginbfchar <01> <004100> <02> <0042> endbfchar", 1, "",
         "Error: Bad entry in ToUnicode map\n"},
        {"a reversed range is dropped", "1 beginbfrange <05> <01> <0041> endbfrange", 3, "",
         "Error: Bad entry in ToUnicode map\n"},
        {"a range past FFFF is cut", "1 beginbfrange <FFF0> <FFFFFF> <0041> endbfrange", 0xFFF1, "",
         "Error: Bad entry in ToUnicode map\n"},
        {"a long destination keeps 16 units",
         "1 beginbfchar <01> <" + std::string(80, '4') + "> endbfchar", 1,
         "4444 4444 4444 4444 4444 4444 4444 4444 4444 4444 4444 4444 4444 4444 4444 4444", ""},
        {"tokens past the budget are not read",
         repeated("1 ", CMapParser::maxTokens) + "1 beginbfchar <01> <0041> endbfchar", 1, "", ""},
        {"a million ranges", huge, 0x41, "82",
         "Error: Too many entries in ToUnicode map; the rest is ignored\n"},
    };
    // The map is used without a null check: fromStream is expected to return one even for damaged
    // input.
    for (const Row& row : rows) {
        ObjectFile file({"<< /Type /Catalog >>", streamObject("", row.data)});
        ToUnicodeMap* map = nullptr;
        std::string messages = messagesOf([&] { map = ToUnicodeMap::fromStream(file.object(2)); });
        EXPECT_EQ(messages, row.messages) << row.name;
        unsigned chars[ToUnicodeMap::maxChars];
        int n = map->lookup(row.code, chars, ToUnicodeMap::maxChars);
        EXPECT_EQ(charsText(chars, n), row.chars) << row.name;
        // This is the real test of the million ranges, whose lookup would succeed with an
        // unbounded table as well.
        EXPECT_LE(map->entryTotal(), ToUnicodeMap::maxEntries) << row.name;
        delete map;
    }
}

TEST(RangeIndex, TheLastRangeReadWinsWhereRangesOverlap) {
    // find answers with the position of a range in the order of the add calls, counted from 0, so
    // reordering these calls changes the expected rows. build comes after the last add and before
    // the first find.
    RangeIndex index;
    index.add(0, 0xffff);  // 0: everything
    index.add(0x20, 0x7e); // 1: over 0
    index.add(0x41, 0x41); // 2: over 1
    index.add(0x30, 0x50); // 3: over 1 and 2
    index.add(0x10000, 0x10000);
    index.build();
    // Code 41 lies in ranges 0 to 3 and the last of them wins, so range 2 is wholly hidden. Past
    // 50 the answer returns to 1, and past 7E to 0. Keys are 64 bits wide; one outside the ranges
    // gives -1.
    struct Row {
        uint64_t key;
        int range;
    } rows[] = {{0, 0},      {0x1f, 0},    {0x20, 1},     {0x2f, 1},         {0x30, 3},
                {0x41, 3},   {0x50, 3},    {0x51, 1},     {0x7e, 1},         {0x7f, 0},
                {0xffff, 0}, {0x10000, 4}, {0x10001, -1}, {~uint64_t(0), -1}};
    for (const Row& row : rows)
        EXPECT_EQ(index.find(row.key), row.range) << row.key;

    // A pile of ranges over one code costs one piece per winner, and a
    // lookup stays one search.
    RangeIndex pile;
    // Even ranges end at FFFF and odd ones at FFFE. The last, 99999, is odd and wins at 1234; it
    // does not reach FFFF, where the last even one, 99998, wins.
    for (int i = 0; i < 100000; ++i)
        pile.add(0, 0xffff - (i % 2));
    pile.build();
    EXPECT_EQ(pile.find(0x1234), 99999);
    EXPECT_EQ(pile.find(0xffff), 99998);

    // An index without ranges can still be built, and finds nothing.
    RangeIndex empty;
    empty.build();
    EXPECT_EQ(empty.find(0), -1);
}

TEST(MapEntryBudget, SharedByEveryMapAlive) {
    std::string entries = "100 beginbfchar\n";
    // A hundred separate entries, for the codes 00 to 63 hexadecimal.
    for (int i = 0; i < 100; ++i) {
        char entry[32];
        snprintf(entry, sizeof entry, "<%02X> <0041>\n", i);
        entries += entry;
    }
    ObjectFile file({"<< /Type /Catalog >>", streamObject("", entries + "endbfchar")});
    // Use is counted across the process, so the limits below are set relative to what is already
    // taken instead of assuming zero.
    long before = MapEntryBudget::inUse();
    MapEntryBudget::setLimit(before + 150);
    // The first map takes 100 of the 150 entries. That leaves 50 for the second, which is cut
    // there and reports it once.
    ToUnicodeMap* first = ToUnicodeMap::fromStream(file.object(2));
    ToUnicodeMap* second = nullptr;
    EXPECT_EQ(messagesOf([&] { second = ToUnicodeMap::fromStream(file.object(2)); }),
              "Error: Too many entries in ToUnicode map; the rest is ignored\n");
    EXPECT_EQ(first->entryTotal(), 100);
    EXPECT_EQ(second->entryTotal(), 50);
    // Deleting the first map gives its 100 entries back, so use falls to 50 and the third map fits
    // whole: 50 + 100 = 150.
    delete first;
    ToUnicodeMap* third = ToUnicodeMap::fromStream(file.object(2));
    EXPECT_EQ(third->entryTotal(), 100);
    delete second;
    delete third;
    EXPECT_EQ(MapEntryBudget::inUse(), before);

    // The widths of a CID font count as well.
    MapEntryBudget::setLimit(before + 2);
    // Two entries fit: 500 for CID 1 and 600 for CID 2. The 700 for CID 3 does not, so CID 3 falls
    // back to 1000, the default width when DW is null.
    PdfObject w = parsedObject("[1 [500 600 700] 9 [100]]");
    PdfObject dw = parsedObject("null");
    {
        // widths lives in a block of its own so that its destructor has returned the entries
        // before use is compared with the starting value.
        CidWidths widths;
        EXPECT_EQ(messagesOf([&] { widths.readHorizontal(&w, &dw); }),
                  "Error: Too many widths in CID font; the rest is ignored\n");
        EXPECT_EQ(widths.advanceOf(2), 600);
        EXPECT_EQ(widths.advanceOf(3), 1000);
    }
    EXPECT_EQ(MapEntryBudget::inUse(), before);
    // The limit is shared by the whole process and would otherwise stay in force for the tests
    // that run after this one.
    MapEntryBudget::setLimit(MapEntryBudget::defaultLimit);
}

// The codes of bytes through a map: "length:code:cid" for each.
std::string codesOf(const CMap* map, const std::string& bytes) {
    std::string out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes.data());
    int n = static_cast<int>(bytes.size());
    // i moves by the length readCode returns. The loop ends only if that is at least 1, and stays
    // inside the string only if it is at most n - i. Codes are printed in hexadecimal, CIDs in
    // decimal.
    for (int i = 0; i < n;) {
        unsigned code, cid;
        int length = map->readCode(s + i, n - i, &code, &cid);
        char text[48];
        snprintf(text, sizeof text, "%s%d:%X:%u", i ? " " : "", length, code, cid);
        out += text;
        i += length;
    }
    return out;
}

// One-byte codes 00 to 7F stand beside two-byte codes 8140 to FEFE. The single entry for 8150 lies
// inside the second range, which alone would give 100 + 16 = 116; the tests expect the 7 of the
// later entry.
const char* const mixedCMap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                              "2 begincodespacerange <00> <7F> <8140> <FEFE> endcodespacerange\n"
                              "2 begincidrange <20> <7E> 1 <8140> <817E> 100 endcidrange\n"
                              "1 begincidchar <8150> 7 endcidchar\n"
                              "endcmap\n";

TEST(CMap, CodesSplitByTheirCodespaceRanges) {
    // Object 3 builds on 2, objects 4 and 5 refer to each other, 6 names a predefined identity and
    // 7 mixes three code lengths. The rows and the UseCMap entries refer to these numbers, so a
    // new object belongs at the end.
    ObjectFile file({"<< /Type /Catalog >>", streamObject("/Type /CMap", mixedCMap),
                     streamObject("/UseCMap 2 0 R", "1 begincidchar <41> 9 endcidchar"),
                     streamObject("/UseCMap 5 0 R", "1 begincidchar <20> 3 endcidchar"),
                     streamObject("/UseCMap 4 0 R", ""), streamObject("/UseCMap /Identity-V", ""),
                     streamObject("", "3 begincodespacerange <00> <80> <8140> <FEFE> "
                                      "<81308130> <FE39FE39> endcodespacerange "
                                      "1 begincidrange <81308130> <81308139> 500 endcidrange "
                                      "1 begincidchar <8140> 7 endcidchar")});
    // In the first row 41 gives 1 + 33 = 34 and 8141 gives 100 + 1. The lone 81 at the end lacks
    // its second byte, so it counts as one byte with CID 0. In object 7, 81 30 can't be a two-byte
    // code because 30 is below 40, so four bytes are taken and 81308135 gives 500 + 5. Strings
    // with zero bytes need the explicit length, or they would stop at the first one.
    struct Row {
        const char* name;
        int object; // 0: Identity-H
        std::string bytes;
        const char* codes;
        const char* messages;
        bool vertical;
    } rows[] = {
        {"one- and two-byte codes", 2, std::string("A\x81\x41\x81\x50 \x81", 7),
         "1:41:34 2:8141:101 2:8150:7 1:20:1 1:81:0", "", false},
        {"bytes outside every range take the shortest length", 2, "\xff\xff", "1:FF:0 1:FF:0", "",
         false},
        {"usecmap takes the other map's entries first", 3, "AB\x81\x40",
         "1:41:9 1:42:35 2:8140:100", "", false},
        {"a usecmap loop is cut", 4, "A ", "1:41:0 1:20:3",
         "Error: Loop in the UseCMap chain of an embedded CMap\n", false},
        {"an identity by name", 6, std::string("\x4e\x2d\x00", 3), "2:4E2D:20013 1:0:0", "", true},
        {"codes of one, two and four bytes", 7, std::string("A\x81\x30\x81\x35\x81\x40\x81", 8),
         "1:41:0 4:81308135:505 2:8140:7 1:81:0", "", false},
        {"Identity-H", 0, std::string("\x00\x01\x01\x00", 4), "2:1:1 2:100:256", "", false},
    };
    for (const Row& row : rows) {
        CMap* map = nullptr;
        std::string messages = messagesOf([&] {
            map = row.object ? CMap::fromStream(file.object(row.object)) : CMap::identity(false);
        });
        EXPECT_EQ(messages, row.messages) << row.name;
        EXPECT_EQ(codesOf(map, row.bytes), row.codes) << row.name;
        EXPECT_EQ(map->isVertical(), row.vertical) << row.name;
        delete map;
    }
}

TEST(CMap, OverridesOfAnIdentityBaseLeaveTheRestToIt) {
    std::string overrides = "1000 begincidchar\n";
    // The even codes 0 to 7CE (1998) get CIDs from 60000 up. So 7CE gives 60000 + 999, while 7CF,
    // odd, and 7D0, just past the last override, stay with the identity: 1999 and 2000.
    for (int i = 0; i < 1000; ++i) {
        char entry[32];
        snprintf(entry, sizeof entry, "<%04X> %d\n", 2 * i, 60000 + i);
        overrides += entry;
    }
    ObjectFile file(
        {"<< /Type /Catalog >>", streamObject("/UseCMap /Identity-H", overrides + "endcidchar")});
    CMap* map = CMap::fromStream(file.object(2));
    EXPECT_EQ(codesOf(map, std::string("\x00\x00\x00\x01\x07\xce\x07\xcf\x07\xd0", 10)),
              "2:0:60000 2:1:1 2:7CE:60999 2:7CF:1999 2:7D0:2000");
    delete map;
}

TEST(CMap, LongChainsAndHugeMapsAreBounded) {
    std::vector<std::string> objects = {"<< /Type /Catalog >>"};
    // Objects 2 to 20 each point to the next one and map code 01 to their own number; object 21 at
    // the end holds the one codespace range of the chain. The nearest map wins, so 01 read through
    // object 2 gives CID 2.
    for (int i = 2; i <= 20; ++i)
        objects.push_back(streamObject("/UseCMap " + std::to_string(i + 1) + " 0 R",
                                       "1 begincidchar <01> " + std::to_string(i) + " endcidchar"));
    objects.push_back(streamObject("", "1 begincodespacerange <00> <FF> endcodespacerange"));
    std::string huge = "1 begincodespacerange <00> <FF> endcodespacerange 1 begincidchar\n";
    for (int i = 0; i < 1000000; ++i)
        huge += "<41> 5\n";
    // Object 22, which is not part of the chain. WMode stands in the dictionary, so the map is
    // vertical even though its entries are cut off.
    objects.push_back(streamObject("/WMode 1", huge + "endcidchar"));
    ObjectFile file(objects);

    CMap* chain = nullptr;
    EXPECT_EQ(messagesOf([&] { chain = CMap::fromStream(file.object(2)); }),
              "Error: UseCMap chain of an embedded CMap too long\n");
    // Eight maps down the chain have no codespace: codes are single bytes.
    EXPECT_EQ(codesOf(chain, "\x01"), "1:1:2");
    delete chain;

    CMap* big = nullptr;
    EXPECT_EQ(messagesOf([&] { big = CMap::fromStream(file.object(22)); }),
              "Error: Too many entries in CMap; the rest is ignored\n");
    EXPECT_EQ(codesOf(big, "A"), "1:41:5");
    EXPECT_TRUE(big->isVertical());
    delete big;
}

// A stream object over bytes in memory.
PdfObject memoryStream(const std::string& bytes) {
    PdfObject stream;
    stream.setStream(
        new MemoryStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return stream;
}

// Reads damaged as a ToUnicode map and as a CMap and looks codes up in both:
// every step must stay inside the tables, whatever the bytes.
void readDamaged(const std::string& damaged, std::mt19937* random) {
    // damaged outlives the streams made from it here, so they may go on pointing into its bytes.
    PdfObject stream = memoryStream(damaged);
    ToUnicodeMap* map = ToUnicodeMap::fromStream(&stream);
    unsigned chars[ToUnicodeMap::maxChars];
    for (unsigned code : {0u, 3u, 0x10u, 0x20u, 0x31u, 0xffu, 0x8140u, 0xffffu, 0xffffffffu})
        map->lookup(code, chars, ToUnicodeMap::maxChars);
    delete map;
    // A second stream over the same bytes, because the first has been read by then.
    PdfObject again = memoryStream(damaged);
    CMap* cmap = CMap::fromStream(&again);
    unsigned char bytes[64];
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>((*random)());
    for (int i = 0; i < 64;) {
        unsigned code, cid;
        int length = cmap->readCode(bytes + i, 64 - i, &code, &cid);
        // A length of 0 would repeat the loop for ever, and one above 64 - i would count bytes
        // past the buffer.
        ASSERT_GE(length, 1);
        ASSERT_LE(length, 64 - i);
        i += length;
    }
    delete cmap;
}

TEST(FontMaps, DamagedProgramsEndSafely) {
    // The seed is fixed, so an input that fails comes back on the next run.
    std::mt19937 random(20);
    // Captured to keep the messages about damaged input out of the test output; the text is
    // dropped at the end.
    testing::internal::CaptureStderr();
    for (const std::string& program : {std::string(everyForm), std::string(mixedCMap)}) {
        // Each proper prefix, from the empty string up to all but the last byte.
        for (size_t cut = 0; cut < program.size(); ++cut)
            readDamaged(program.substr(0, cut), &random);
        // Each round starts from the intact program and overwrites one to four bytes. Positions
        // may coincide, and a new byte may equal the old one.
        for (int round = 0; round < 1000; ++round) {
            std::string damaged = program;
            for (int flips = 1 + round % 4; flips > 0; --flips)
                damaged[random() % damaged.size()] = static_cast<char>(random());
            readDamaged(damaged, &random);
        }
    }
    testing::internal::GetCapturedStderr();
}

TEST(CidWidths, BothFormsDefaultsAndBadArrays) {
    // The first array gives CIDs 1 and 2 a width each and 300 to CIDs 10 through 20. A bad group
    // ends the reading: after "9 5" the group for CID 40 is not reached and 40 keeps the default
    // 1000, while CID 1, read earlier, keeps 500. CIDs end at 65535, so that group keeps its one
    // width and the groups from 65536 and 70000 are passed over without a message.
    struct Row {
        const char* name;
        const char* w;
        const char* dw;
        std::vector<std::pair<unsigned, double>> advances;
        const char* messages;
    } rows[] = {
        {"both forms",
         "[1 [500 600] 10 20 300]",
         "null",
         {{0, 1000}, {1, 500}, {2, 600}, {3, 1000}, {10, 300}, {20, 300}, {21, 1000}},
         ""},
        {"DW", "[]", "250", {{5, 250}}, ""},
        {"a reversed range ends the array",
         "[1 [500] 9 5 300 40 [7]]",
         "null",
         {{1, 500}, {7, 1000}, {40, 1000}},
         "Error: Bad widths array in CID font\n"},
        {"an absurd range is one entry",
         "[0 2147483647 400]",
         "null",
         {{0, 400}, {65535, 400}},
         ""},
        {"groups past the last CID name none",
         "[65535 [250] 70000 [500 600] 65536 70000 300]",
         "null",
         {{65535, 250}, {0, 1000}},
         ""},
        {"a short range group",
         "[3 4]",
         "null",
         {{3, 1000}},
         "Error: Bad widths array in CID font\n"},
    };
    for (const Row& row : rows) {
        PdfObject w = parsedObject(row.w);
        PdfObject dw = parsedObject(row.dw);
        CidWidths widths;
        EXPECT_EQ(messagesOf([&] { widths.readHorizontal(&w, &dw); }), row.messages) << row.name;
        for (const auto& check : row.advances)
            EXPECT_EQ(widths.advanceOf(check.first), check.second)
                << row.name << " " << check.first;
    }

    PdfObject w = parsedObject("[1 200 300]");
    PdfObject dw = parsedObject("null");
    // A vertical group holds w1y, vx and vy for a CID or a range. The default pair has the other
    // order: vy first, then w1y.
    PdfObject w2 = parsedObject("[5 [-900 250 800] 10 12 -500 100 700]");
    PdfObject dw2 = parsedObject("[900 -1100]");
    CidWidths widths;
    widths.readHorizontal(&w, &dw);
    widths.readVertical(&w2, &dw2);
    double w1y, vx, vy;
    widths.verticalMetricsOf(5, &w1y, &vx, &vy);
    EXPECT_EQ(std::vector<double>({w1y, vx, vy}), std::vector<double>({-900, 250, 800}));
    widths.verticalMetricsOf(11, &w1y, &vx, &vy);
    EXPECT_EQ(std::vector<double>({w1y, vx, vy}), std::vector<double>({-500, 100, 700}));
    // CID 100 is in no vertical group, so the defaults give vy 900 and w1y -1100. vx is half the
    // horizontal width: 300 / 2 = 150.
    widths.verticalMetricsOf(100, &w1y, &vx, &vy);
    EXPECT_EQ(std::vector<double>({w1y, vx, vy}), std::vector<double>({-1100, 150, 900}));
}

// A Type 0 font (object 2) over a descendant (3), with its encoding and
// ToUnicode entries given.
std::vector<std::string> type0Objects(const std::string& encoding, const std::string& cmap = "") {
    // Object 5 matters only if encoding refers to it as 5 0 R; with the default cmap it is an
    // empty stream.
    return {"<< /Type /Catalog >>",
            "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Sans " + encoding +
                " /DescendantFonts [3 0 R] /ToUnicode 4 0 R >>",
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Sans /CIDSystemInfo "
            "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /W [1 [500]] /DW 800 "
            "/FontDescriptor << /Flags 262178 >> >>",
            streamObject("", "1 beginbfchar <0001> <4E2D> endbfchar"), streamObject("", cmap)};
}

TEST(CompositeFontInfo, OnlyWithTheOptionAndAReadableCMap) {
    struct Row {
        const char* name;
        int unicode;
        std::string encoding;
        bool composite;
        const char* messages;
    } rows[] = {
        {"without the option", 0, "/Encoding /Identity-H", false,
         "Error: Uknown Type 0 character set: Adobe-Identity\n"},
        {"Identity-H", 1, "/Encoding /Identity-H", true, ""},
        {"an embedded CMap", 1, "/Encoding 5 0 R", true, ""},
        {"a predefined CMap keeps the message", 1, "/Encoding /UniGB-UCS2-H", false,
         "Error: Uknown Type 0 character set: Adobe-Identity\n"},
    };
    for (const Row& row : rows) {
        // Set before the font is built, because the constructor is what accepts the font as
        // composite or prints the message.
        UnicodeSetting option(row.unicode);
        ObjectFile file(type0Objects(row.encoding, "1 begincodespacerange <00> <FF> "
                                                   "endcodespacerange"));
        FontInfo* font = nullptr;
        // Loaded outside the capture, so the messages compared are those of the FontInfo
        // constructor alone.
        PdfObject* dict = file.object(2);
        std::string messages =
            messagesOf([&] { font = new FontInfo("F1", 2, 0, dict->dictValue()); });
        EXPECT_EQ(messages, row.messages) << row.name;
        EXPECT_EQ(font->isComposite(), row.composite) << row.name;
        EXPECT_EQ(font->hasToUnicode(), row.composite) << row.name;
        if (row.composite) {
            EXPECT_EQ(font->getFlags(), 262178) << row.name;
            // Widths are written in thousandths and come back as fractions: W gives CID 1 500, so
            // 0.5; CID 2 is not in W and takes the DW of 800, so 0.8.
            EXPECT_EQ(font->cidAdvanceOf(1), 0.5) << row.name;
            EXPECT_EQ(font->cidAdvanceOf(2), 0.8) << row.name;
            unsigned chars[4];
            EXPECT_EQ(font->unicodeOf(1, chars, 4), 1) << row.name;
        }
        delete font;
    }
}

TEST(CompositeFontInfo, SimpleFontsKeepTheirToUnicodeMapWithTheOption) {
    for (int unicode : {0, 1}) {
        UnicodeSetting option(unicode);
        ObjectFile file({"<< /Type /Catalog >>",
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 3 0 R >>",
                         streamObject("", "1 beginbfchar <41> <0416> endbfchar")});
        PdfObject* dict = file.object(2);
        FontInfo font("F1", 2, 0, dict->dictValue());
        unsigned chars[4];
        // unicode doubles as the expected count: code 41 yields no character without the option
        // and one with it.
        EXPECT_EQ(font.unicodeOf(0x41, chars, 4), unicode);
        EXPECT_FALSE(font.isComposite());
        unsigned code, cid;
        ByteString s("A");
        // A simple font reads one byte per code, whatever the option says.
        EXPECT_EQ(font.readCode(&s, 0, &code, &cid), 1);
        EXPECT_EQ(code, 0x41u);
    }
}

} // namespace
