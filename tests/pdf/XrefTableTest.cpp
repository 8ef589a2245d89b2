/*
 * Opens PDF files built in memory and checks which object each cross-reference entry leads to.
 * Some files keep their tables and are followed from startxref through the Prev links; others are
 * damaged on purpose and must be rebuilt by scanning for objects and trailers. OpenedTable keeps
 * the messages from opening apart from those of later loads. The damaged message tells the two
 * paths apart: a test that expects no messages also proves that no rebuild took place, even where
 * the loaded values would be the same.
 */
#include "pdf/XrefTable.h"
#include "support/ObjectText.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const char damaged[] = "Error (0): PDF file is damaged - attempting to reconstruct xref table...\n";
const char noTrailer[] = "Error: Couldn't find trailer dictionary\n";

// Object 2 is often a number or a string in these tests, although Pages names it. The table is
// still valid, as it does not insist on a page tree.
const char catalog[] = "<< /Type /Catalog /Pages 2 0 R >>";

// Several tests damage this file by searching for its exact text, such as "/Size 4" or the first "
// n" entry, so a change to the objects or their count reaches them too.
std::string threeObjects() {
    return classicFile({catalog, "42", "/Three"});
}

// The file's startxref number replaced by another.
std::string withStartxref(std::string data, const std::string& number) {
    // The 10 skips the keyword and its line break. The new number may be longer or shorter than
    // the old one: it stands behind the objects and the table, so no offset moves.
    size_t at = data.rfind("startxref\n") + 10;
    size_t end = data.find('\n', at);
    return data.replace(at, end - at, number);
}

// Bytes without any cross-reference section: objects and a trailer line.
std::string objectsOnly(const std::string& body, const std::string& trailer) {
    return "%PDF-1.3\n" + body + trailer;
}

} // namespace

// The size is 4 for three objects, because entry 0, the head of the free list, counts as well. A
// table that opens well also becomes the active one.
TEST(XrefTable, ClassicTableLoadsObjects) {
    OpenedTable t(threeObjects());
    EXPECT_EQ(t.messages, "");
    ASSERT_TRUE(t.table->isValid());
    EXPECT_EQ(t.table->getSize(), 4);
    EXPECT_EQ(t.table->rootNumber(), 1);
    EXPECT_EQ(t.load(2), "int:42");
    EXPECT_EQ(t.load(3), "name:Three");
    EXPECT_EQ(activeXrefTable, t.table);
}

// With 300 bytes of junk in front, offsets taken from the start of the data instead of the header
// would miss by 300 and end in a rebuild. The empty messages rule that out.
TEST(XrefTable, OffsetsCountFromTheHeader) {
    PdfBytes pdf(std::string(300, 'j'));
    pdf.add(1, catalog);
    pdf.add(2, "(after junk)");
    pdf.finish("/Size 3 /Root 1 0 R");
    OpenedTable t(pdf.data);
    EXPECT_EQ(t.messages, "");
    EXPECT_EQ(t.load(2), "str:after junk");
}

// Valid numbers run from 0 to 3, so 4 is the first one outside. Such references are legal in a PDF
// and mean null, hence no error object and no message.
TEST(XrefTable, UnloadableReferencesAreNull) {
    OpenedTable t(threeObjects());
    struct Row {
        const char* name;
        int num, gen;
    } rows[] = {
        {"negative number", -1, 0},
        {"beyond the table", 4, 0},
        {"far beyond the table", 2000000000, 0},
        {"wrong generation", 2, 1},
        {"free head entry", 0, 65535},
    };
    for (const Row& row : rows)
        EXPECT_EQ(t.load(row.num, row.gen), "null") << row.name;
    EXPECT_EQ(t.loadMessages, "");
}

TEST(XrefTable, ObjectWhoseHeaderDoesNotMatchIsNull) {
    // Entry 2 is given the offset of object 3.
    std::string data = threeObjects();
    // Entries are 20 bytes each and begin with a ten-digit offset. Entry 2 therefore starts 40
    // bytes into the list and entry 3 at 60, and copying ten bytes changes the offset alone.
    size_t entries = data.find("0 4\n", data.find("xref")) + 4;
    data.replace(entries + 2 * 20, 10, data.substr(entries + 3 * 20, 10));
    OpenedTable t(data);
    EXPECT_EQ(t.messages, "");
    // The bytes found there say 3 0 obj, so they are not taken for object 2. One wrong entry does
    // not cause a rebuild either.
    EXPECT_EQ(t.load(2), "null");
    EXPECT_EQ(t.load(3), "name:Three");
}

// The length lies behind the stream that needs it, so object 3 has to be loaded while object 2 is
// still being parsed.
TEST(XrefTable, IndirectLengthIsLoaded) {
    OpenedTable t(classicFile({catalog, "<< /Length 3 0 R >>\nstream\nabcde\nendstream", "5"}));
    EXPECT_EQ(t.load(2), "stream");
    EXPECT_EQ(t.loadMessages, "");
}

// A request for an object that is still being loaded yields null, which is no valid Length. In the
// second row 2 asks for 3 and 3 asks for 2 again: 3 fails on the null, then 2 fails on the error
// object it got for 3, which makes two messages.
TEST(XrefTable, ObjectLoadingItselfGivesNull) {
    struct Row {
        const char* name;
        std::vector<std::string> objects;
        int failures;
    } rows[] = {
        {"own length", {catalog, "<< /Length 2 0 R >>\nstream\nabc\nendstream"}, 1},
        {"lengths of each other",
         {catalog, "<< /Length 3 0 R >>\nstream\nabc\nendstream",
          "<< /Length 2 0 R >>\nstream\nabc\nendstream"},
         2},
    };
    for (const Row& row : rows) {
        OpenedTable t(classicFile(row.objects));
        EXPECT_EQ(t.load(2), "error") << row.name;
        size_t failures = 0;
        for (size_t at = t.loadMessages.find("Bad 'Length' attribute in stream");
             at != std::string::npos;
             at = t.loadMessages.find("Bad 'Length' attribute in stream", at + 1))
            ++failures;
        EXPECT_EQ(failures, static_cast<size_t>(row.failures)) << row.name << t.loadMessages;
    }
}

// Object 200 is the integer 1, so 199 is a proper stream. The Length of 198 is that stream and not
// an integer, so 198 and all streams before it are errors at any depth. What counts is that
// loading 2 comes to an end and does not spoil 199 for the later load.
TEST(XrefTable, LongChainsOfIndirectLengthsEnd) {
    std::vector<std::string> objects = {catalog};
    for (int i = 2; i < 200; ++i)
        objects.push_back("<< /Length " + std::to_string(i + 1) + " 0 R >>\nstream\nx\nendstream");
    objects.push_back("1");
    OpenedTable t(classicFile(objects));
    EXPECT_EQ(t.load(2), "error");
    EXPECT_EQ(t.load(199), "stream");
}

TEST(XrefTable, IncrementalUpdateWins) {
    PdfBytes pdf;
    pdf.add(1, catalog);
    pdf.add(2, "(old)");
    pdf.add(3, "(kept)");
    // finish returns the offset of the section it wrote, which the next section needs for its
    // Prev.
    long long oldSection = pdf.finish("/Size 4 /Root 1 0 R /Marker /Old");
    pdf.add(2, "(new)");
    pdf.finish("/Size 4 /Root 1 0 R /Marker /New /Prev " + std::to_string(oldSection));
    OpenedTable t(pdf.data);
    EXPECT_EQ(t.messages, "");
    EXPECT_EQ(t.load(2), "str:new");
    EXPECT_EQ(t.load(3), "str:kept");
    // The trailer that is kept must be the newest one too, not the last one read on the way back
    // through Prev.
    PdfObject marker;
    t.table->trailer()->dictLookupRaw("Marker", &marker);
    EXPECT_EQ(objectText(marker), "name:New");
    marker.clear();
}

// The sections are read from newest to oldest, and an entry already filled must not be replaced by
// an older one. Object 2 is in all three, 3 in the older two and 4 only in the first, so each of
// them stops at a different section.
TEST(XrefTable, PrevChainOfThreeSections) {
    PdfBytes pdf;
    pdf.add(1, catalog);
    pdf.add(2, "(one)");
    pdf.add(3, "(one)");
    pdf.add(4, "(one)");
    long long s1 = pdf.finish("/Size 5 /Root 1 0 R");
    pdf.add(2, "(two)");
    pdf.add(3, "(two)");
    long long s2 = pdf.finish("/Size 5 /Root 1 0 R /Prev " + std::to_string(s1));
    pdf.add(2, "(three)");
    pdf.finish("/Size 5 /Root 1 0 R /Prev " + std::to_string(s2));
    OpenedTable t(pdf.data);
    EXPECT_EQ(t.messages, "");
    EXPECT_EQ(t.load(2), "str:three");
    EXPECT_EQ(t.load(3), "str:two");
    EXPECT_EQ(t.load(4), "str:one");
}

// Each update adds one object, so objects 2 to 1001 are spread over 1000 sections and, with entry
// 0, the size is 1002. A long chain without a loop must not be taken for damage.
TEST(XrefTable, LongChainOfSectionsIsRead) {
    const int updates = 1000;
    const std::string size = "/Size " + std::to_string(updates + 2);
    PdfBytes pdf;
    pdf.add(1, catalog);
    long long prev = pdf.finish(size + " /Root 1 0 R");
    for (int i = 2; i < updates + 2; ++i) {
        pdf.add(i, std::to_string(i));
        prev = pdf.finish(size + " /Root 1 0 R /Prev " + std::to_string(prev));
    }
    OpenedTable t(pdf.data);
    EXPECT_EQ(t.messages, "");
    EXPECT_EQ(t.load(2), "int:2");
    EXPECT_EQ(t.load(updates + 1), "int:" + std::to_string(updates + 1));
}

TEST(XrefTable, OverlappingSectionTrailersAreRebuilt) {
    // Sections whose unterminated trailers each run over all the newer ones:
    // read one by one to the end of the file, they would cost the square of
    // its length, with a message per token each time.
    std::string good = threeObjects();
    // The chain of Prev links ends at this good section, and the rebuild later finds the objects
    // in front of it.
    size_t oldSection = good.find("xref");
    std::string data = good.substr(0, good.rfind("startxref"));
    size_t prev = oldSection;
    const int sections = 1000;
    for (int i = 0; i < sections; ++i) {
        // The offset is taken before the section is appended, so that the next one can point back
        // to its start.
        size_t at = data.size();
        data += "xref\ntrailer << /Prev " + std::to_string(prev) + "\n";
        prev = at;
    }
    size_t newest = data.size();
    data += "xref\ntrailer\n<< /Size 4 /Root 1 0 R /Prev " + std::to_string(prev) +
            " >>\nstartxref\n" + std::to_string(newest) + "\n%%EOF\n";
    OpenedTable t(data);
    EXPECT_NE(t.messages.find(damaged), std::string::npos);
    // Reading each of the 1000 trailers to the end of the file would pass over about 500000
    // trailers in all. The bound of 20 lines per section lets work grow with the length of the
    // file, but not with its square.
    EXPECT_LT(std::count(t.messages.begin(), t.messages.end(), '\n'), 20 * sections);
    ASSERT_TRUE(t.table->isValid());
    EXPECT_EQ(t.load(2), "int:42");
}

// A loop ends the walk quietly: the sections read so far are used, and there is neither a message
// nor a rebuild.
TEST(XrefTable, PrevLoopsEndTheWalk) {
    struct Row {
        const char* name;
        bool twoSections;
    } rows[] = {{"section is its own Prev", false}, {"two sections Prev each other", true}};
    for (const Row& row : rows) {
        PdfBytes pdf;
        pdf.add(1, catalog);
        pdf.add(2, "(old)");
        if (!row.twoSections) {
            // offset is evaluated before finish writes anything, so it is the start of the very
            // section that this trailer belongs to.
            pdf.finish("/Size 3 /Root 1 0 R /Prev " + std::to_string(pdf.offset()));
        } else {
            // The first section's Prev is patched to the second's offset.
            pdf.finish("/Size 3 /Root 1 0 R /Prev 0000000000");
            pdf.add(2, "(new)");
            long long s1 = pdf.data.find("xref");
            long long s2 = pdf.finish("/Size 3 /Root 1 0 R /Prev " + std::to_string(s1));
            char digits[16];
            // Ten digits replace the ten zeros, so the file keeps its length and every offset
            // already written stays right.
            snprintf(digits, sizeof digits, "%010lld", s2);
            pdf.data.replace(pdf.data.find("/Prev 0000000000") + 6, 10, digits);
        }
        OpenedTable t(pdf.data);
        EXPECT_EQ(t.messages, "") << row.name;
        EXPECT_TRUE(t.table->isValid()) << row.name;
        EXPECT_EQ(t.load(2), row.twoSections ? "str:new" : "str:old") << row.name;
    }
}

// Size 2 covers entries 0 and 1 only, but the section lists objects up to 3. The table grows to 4
// instead of dropping them or calling the file damaged.
TEST(XrefTable, EntriesBeyondSizeGrowTheTable) {
    PdfBytes pdf;
    pdf.add(1, catalog);
    pdf.add(2, "42");
    pdf.add(3, "(three)");
    pdf.finish("/Size 2 /Root 1 0 R");
    OpenedTable small(pdf.data);
    EXPECT_EQ(small.messages, "");
    EXPECT_EQ(small.table->getSize(), 4);
    EXPECT_EQ(small.load(3), "str:three");
}

// Each row breaks one thing that opening relies on, while the objects themselves stay whole, so
// the scan can recover the same values. The replaced "/Size 4" is 7 characters long. In the
// truncated row 50 bytes remain from xref on, too few for four entries of 20.
TEST(XrefTable, BrokenClassicTablesAreRebuilt) {
    std::string good = threeObjects();
    size_t xrefAt = good.find("xref");
    struct Row {
        const char* name;
        std::string data;
    } rows[] = {
        {"startxref two bytes early", withStartxref(good, std::to_string(xrefAt - 2))},
        {"startxref past the end", withStartxref(good, "99999999")},
        {"startxref far past the end", withStartxref(good, "99999999999999999999999")},
        {"no startxref", good.substr(0, good.rfind("startxref"))},
        {"Size of 2^31-1", std::string(good).replace(good.find("/Size 4"), 7, "/Size 2147483647")},
        {"negative Size", std::string(good).replace(good.find("/Size 4"), 7, "/Size -4")},
        {"Size not direct", std::string(good).replace(good.find("/Size 4"), 7, "/Size 2 0 R")},
        {"bad entry type", std::string(good).replace(good.find(" n\r\n", xrefAt), 2, " x")},
        {"truncated entry", good.substr(0, xrefAt + 50) +
                                "\ntrailer\n<< /Size 4 /Root 1 0 R >>\n"
                                "startxref\n" +
                                std::to_string(xrefAt) + "\n%%EOF\n"},
    };
    for (const Row& row : rows) {
        OpenedTable t(row.data);
        // Only the start is compared, since a rebuild may print more after this line.
        EXPECT_EQ(t.messages.substr(0, sizeof damaged - 1), damaged) << row.name;
        EXPECT_TRUE(t.table->isValid()) << row.name << t.messages;
        EXPECT_EQ(t.load(2), "int:42") << row.name;
        EXPECT_EQ(t.load(3), "name:Three") << row.name;
    }
}

TEST(XrefTable, LastStartxrefOfTheFinalKilobyteCounts) {
    std::string good = threeObjects();
    size_t startxrefAt = good.rfind("startxref");
    // Bytes that can follow the file and leave the keyword in the window.
    size_t room = 1024 - (good.size() - startxrefAt);
    struct Row {
        const char* name;
        std::string data;
        bool rebuilt;
    } rows[] = {
        {"an earlier bad startxref", std::string(good).insert(startxrefAt, "startxref\n7\n"),
         false},
        {"a later bad startxref", good + "startxref\n7\n", true},
        {"the keyword first in the window", good + std::string(room - 1, '%') + "\n", false},
        {"the keyword cut by the window", good + std::string(room, '%') + "\n", true},
        {"the keyword before the window", good + std::string(room + 9, '%') + "\n", true},
    };
    for (const Row& row : rows) {
        OpenedTable t(row.data);
        EXPECT_EQ(t.messages, row.rebuilt ? damaged : "") << row.name;
        EXPECT_EQ(t.load(2), "int:42") << row.name;
    }
}

// A Root in an older trailer does not make up for a missing one in the newest: the file is
// rebuilt. The scan then finds the older trailer and its Root, and the later of the two copies of
// object 2.
TEST(XrefTable, NewestTrailerWithoutRootIsRebuilt) {
    PdfBytes pdf;
    pdf.add(1, catalog);
    pdf.add(2, "(old)");
    long long first = pdf.finish("/Size 3 /Root 1 0 R");
    pdf.add(2, "(new)");
    pdf.finish("/Size 3 /Prev " + std::to_string(first));
    OpenedTable t(pdf.data);
    EXPECT_EQ(t.messages, damaged);
    ASSERT_TRUE(t.table->isValid());
    EXPECT_EQ(t.table->rootNumber(), 1);
    EXPECT_EQ(t.load(2), "str:new");

    // Without any Root in the file the rebuild fails as well. The removed text lies behind the
    // table, so the offsets before it still hold.
    OpenedTable none(
        std::string(threeObjects()).replace(threeObjects().find("/Root 1 0 R"), 11, ""));
    EXPECT_EQ(none.messages, std::string(damaged) + noTrailer);
    EXPECT_FALSE(none.table->isValid());
}

TEST(XrefTable, RebuildStartsFromAnEmptyTable) {
    // The trailer's Size 9 is read, then the section turns out bad: the
    // rebuilt table knows only what the scan found.
    std::string data = threeObjects();
    data.replace(data.find("/Size 4"), 7, "/Size 9");
    data.replace(data.find(" n\r\n", data.find("xref")), 2, " ?");
    OpenedTable t(data);
    EXPECT_EQ(t.messages, damaged);
    // 256 is the size a rebuilt table starts with, not something read from the file. A negative
    // offset marks an entry for which the scan found no object.
    EXPECT_EQ(t.table->getSize(), 256);
    for (int i = 4; i < 256; ++i)
        EXPECT_LT(t.table->entry(i).offset, 0);
}

// The higher generation wins wherever it stands in the file; between equal ones the later copy
// wins, as in an incremental update.
TEST(XrefTable, RebuildKeepsTheWinningDuplicate) {
    struct Row {
        const char* name;
        std::string objects;
        std::string expected;
    } rows[] = {
        {"equal generations: the later one",
         "7 0 obj\n(first)\nendobj\n7 0 obj\n(second)\nendobj\n", "str:second"},
        {"higher generation first", "7 1 obj\n(first)\nendobj\n7 0 obj\n(second)\nendobj\n",
         "str:first"},
    };
    for (const Row& row : rows) {
        OpenedTable t(objectsOnly("1 0 obj\n<< /Type /Catalog >>\nendobj\n" + row.objects,
                                  "trailer\n<< /Root 1 0 R >>\n"));
        EXPECT_EQ(t.messages, damaged) << row.name;
        // The generation comes from the entry, because a load with any other one gives null. In
        // the second row it is 1.
        int gen = t.table->entry(7).generation;
        EXPECT_EQ(t.load(7, gen), row.expected) << row.name;
    }
}

// The table must be larger than the highest number: 255 still fits into 256 entries, while 256
// needs the next size, 512. A number from 8388608 on is refused without growing the table, and the
// rest of the file stays usable.
TEST(XrefTable, RebuildTableSizes) {
    struct Row {
        const char* name;
        std::string header;
        int size;
    } rows[] = {
        {"highest 300", "300 0 obj\n1\nendobj\n", 512},
        {"highest 255", "255 0 obj\n1\nendobj\n", 256},
        {"highest 256", "256 0 obj\n1\nendobj\n", 512},
        {"absurd number refused", "99999999999999 0 obj\n1\nendobj\n", 256},
        {"number at the bound refused", "8388608 0 obj\n1\nendobj\n", 256},
        {"twenty-digit number refused", "99999999999999999999 0 obj\n1\nendobj\n", 256},
        {"no space before obj", "12 0obj\n1\nendobj\n", 256},
        {"no generation", "12 obj\n1\nendobj\n", 256},
    };
    for (const Row& row : rows) {
        OpenedTable t(objectsOnly("1 0 obj\n<< /Type /Catalog >>\nendobj\n" + row.header,
                                  "trailer\n<< /Root 1 0 R >>\n"));
        EXPECT_TRUE(t.table->isValid()) << row.name;
        EXPECT_EQ(t.table->getSize(), row.size) << row.name;
    }
}

// No space or line break follows the keyword here, so the dictionary must be read from the bytes
// directly behind it.
TEST(XrefTable, RebuildReadsTrailerRightBehindTheKeyword) {
    OpenedTable t(objectsOnly("1 0 obj\n<< /Type /Catalog >>\nendobj\n2 0 obj\n5\nendobj\n",
                              "trailer<</Root 1 0 R>>\n"));
    EXPECT_EQ(t.messages, damaged);
    ASSERT_TRUE(t.table->isValid());
    EXPECT_EQ(t.table->rootNumber(), 1);
    EXPECT_EQ(t.load(2), "int:5");
}

TEST(XrefTable, RebuildReadsEachTrailerUpToTheNext) {
    // Every unterminated dictionary ends at the next "trailer" line: one
    // message each, not one per token of the rest of the file.
    std::string open;
    for (int i = 0; i < 2000; ++i)
        open += "trailer<< /Size\n";
    OpenedTable t(objectsOnly("1 0 obj\n<< /Type /Catalog >>\nendobj\n",
                              "trailer\n<< /Root 1 0 R >>\n" + open));
    ASSERT_TRUE(t.table->isValid());
    EXPECT_EQ(t.table->rootNumber(), 1);
    EXPECT_TRUE(t.table->trailer()->isDict());
    // One line is the damage message and 2000 come from the open dictionaries. The complete
    // trailer in front adds none.
    EXPECT_EQ(std::count(t.messages.begin(), t.messages.end(), '\n'), 1 + 2000) << t.messages;

    // The first dictionary spans several lines and is followed by startxref and another trailer.
    // It must be read whole, and its Root must outlive the later trailer that has none.
    OpenedTable spanning(objectsOnly("1 0 obj\n<< /Type /Catalog >>\nendobj\n",
                                     "trailer\n<< /Size 2\n/Root 1 0 R\n>>\nstartxref\n0\n"
                                     "%%EOF\ntrailer\n<< /Size 2 >>\n"));
    EXPECT_EQ(spanning.messages, damaged);
    ASSERT_TRUE(spanning.table->isValid());
    EXPECT_EQ(spanning.table->rootNumber(), 1);
}

// Neither object is a catalog, so the last Root decides. The third trailer has no Root and is
// passed over, though it is the last.
TEST(XrefTable, RebuildTakesTheLastRoot) {
    OpenedTable t(objectsOnly("1 0 obj\n1\nendobj\n2 0 obj\n2\nendobj\n",
                              "trailer\n<< /Root 1 0 R >>\ntrailer\n<< /Root 2 0 R >>\n"
                              "trailer\n<< /Info 1 0 R >>\n"));
    ASSERT_TRUE(t.table->isValid());
    EXPECT_EQ(t.table->rootNumber(), 2);
}

TEST(XrefTable, RebuildWithoutTrailerFails) {
    struct Row {
        const char* name;
        std::string data;
    } rows[] = {
        {"no trailer", objectsOnly("1 0 obj\n<< /Type /Catalog >>\nendobj\n", "")},
        {"trailer without Root",
         objectsOnly("1 0 obj\n<< /Type /Catalog >>\nendobj\n", "trailer\n<< /Size 2 >>\n")},
        {"trailer not a dictionary", objectsOnly("1 0 obj\n1\nendobj\n", "trailer\n42\n")},
        {"empty file", ""},
        {"header only", "%PDF-1.3\n"},
        {"truncated", threeObjects().substr(0, 40)},
    };
    for (const Row& row : rows) {
        OpenedTable t(row.data);
        EXPECT_FALSE(t.table->isValid()) << row.name;
        // The two messages must follow each other directly, but others may stand around them.
        EXPECT_NE(t.messages.find(std::string(damaged) + noTrailer), std::string::npos)
            << row.name << t.messages;
        // A table that failed to open must not stay behind as the active one, where later lookups
        // would use it.
        EXPECT_EQ(activeXrefTable, nullptr) << row.name;
    }
}

// The file is intact, so there is no damage message and no rebuild. It is turned down because
// Encrypt leads to a dictionary, and the table ends up invalid and inactive.
TEST(XrefTable, EncryptedDocumentIsRefused) {
    OpenedTable t(classicFile({catalog, "<< /Filter /Standard >>"}, "/Encrypt 2 0 R"));
    EXPECT_EQ(t.messages, "Error: PDF file is encrypted and cannot be displayed\n"
                          "Error: * Decryption support is currently not included in dorvik\n"
                          "Error: * due to legal restrictions: the U.S.A. still has bogus\n"
                          "Error: * export controls on cryptography software.\n");
    EXPECT_FALSE(t.table->isValid());
    EXPECT_EQ(activeXrefTable, nullptr);
}

// Object 9 does not exist, so Encrypt resolves to null and counts as absent. Testing for the bare
// key would refuse a readable file.
TEST(XrefTable, EncryptToAMissingObjectIsNotEncryption) {
    OpenedTable t(classicFile({catalog}, "/Encrypt 9 0 R"));
    EXPECT_EQ(t.messages, "");
    EXPECT_TRUE(t.table->isValid());
}

// Object 1 is the catalog, 2 a number, and 9 does not exist. Size tells which trailer was kept, as
// 7 marks the first and 8 the second: the root number and the trailer have to come from the same
// one.
TEST(XrefTable, RebuildPrefersTheLastTrailerWhoseRootIsACatalog) {
    const std::string objects = "1 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n2 0 obj\n5\nendobj\n";
    struct Row {
        const char* name;
        std::string trailers;
        int root;
        const char* size; // the Size of the trailer kept
    } rows[] = {
        {"a later Root to nothing", "trailer\n<< /Root 1 0 R /Size 7 >>\ntrailer\n<< /Root 9 0 R /Size 8 >>\n", 1,
         "int:7"},
        {"a later Root to a number",
         "trailer\n<< /Root 1 0 R /Size 7 >>\ntrailer\n<< /Root 2 0 R /Size 8 >>\n", 1, "int:7"},
        {"the last Root is the catalog",
         "trailer\n<< /Root 9 0 R /Size 7 >>\ntrailer\n<< /Root 1 0 R /Size 8 >>\n", 1, "int:8"},
        // Without any catalog the last Root stands, with the last trailer.
        {"no catalog at all",
         "trailer\n<< /Root 2 0 R /Size 7 >>\ntrailer\n<< /Root 9 0 R /Size 8 >>\n", 9, "int:8"},
    };
    for (const Row& row : rows) {
        OpenedTable t(objectsOnly(objects, row.trailers));
        ASSERT_TRUE(t.table->isValid()) << row.name;
        EXPECT_EQ(t.table->rootNumber(), row.root) << row.name;
        PdfObject size;
        t.table->trailer()->dictLookupRaw("Size", &size);
        EXPECT_EQ(objectText(size), row.size) << row.name;
    }
}

TEST(XrefTable, LoadedObjectsAreKept) {
    // An unterminated array is parsed, and reported, once however often it
    // is asked for; a reference to nothing stays null.
    OpenedTable t(classicFile({catalog, "[1 2 3", "(kept)"}));
    std::string first = t.load(2);
    std::string firstMessages = t.loadMessages;
    EXPECT_NE(firstMessages.find("End of file inside array"), std::string::npos) << firstMessages;
    // Generation 1 is asked for after object 3 has been kept, so a kept object must still be
    // checked against the generation requested.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(t.load(2), first);
        EXPECT_EQ(t.load(3), "str:kept");
        EXPECT_EQ(t.load(3, 1), "null");
    }
    // loadMessages collects over all loads, so equality shows that the hundred rounds printed
    // nothing new.
    EXPECT_EQ(t.loadMessages, firstMessages);
}
