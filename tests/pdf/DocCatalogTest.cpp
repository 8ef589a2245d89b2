/*
 * Builds small PDF files from lists of object texts, opens a DocCatalog on them and checks the
 * page table, the lookup of pages by reference, the base URI and named destinations. OpenedCatalog
 * does the opening and keeps what was printed meanwhile, so tests can compare error messages as
 * well as results. Objects are numbered by their place in the list: 1 is the catalog, 2 is
 * normally the root of the page tree, and further objects start at 3. The last tests feed in
 * damaged files and follow destinations back to page numbers.
 */
#include "pdf/DocCatalog.h"

#include "base/ByteString.h"
#include "pdf/InheritableAttributes.h"
#include "pdf/LinkDestination.h"
#include "pdf/PdfPage.h"
#include "pdf/XrefTable.h"
#include "support/ObjectText.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/RecordingDevice.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A catalog read from a file of the given objects (object 1 is the catalog).
struct OpenedCatalog {
    // The table is opened in the initializer, before the capture starts, so messages holds only
    // what is printed while the catalog object is fetched and the DocCatalog is built.
    explicit OpenedCatalog(const std::vector<std::string>& objects) : table(classicFile(objects)) {
        // Messages must be switched on here, or there would be nothing to capture.
        SettingsGuard loud(false);
        testing::internal::CaptureStderr();
        PdfObject obj;
        table.table->catalogObject(&obj);
        catalog = new DocCatalog(&obj);
        // The object is released at once, so the tests also show that the catalog works without
        // it.
        obj.clear();
        messages = testing::internal::GetCapturedStderr();
    }
    // The catalog is deleted in the body, before the table member goes away, so the file stays
    // open for as long as the catalog exists.
    ~OpenedCatalog() { delete catalog; }

    // The named destination described, with the messages of the lookup.
    std::string destination(const char* name) {
        // The constructor's guard and capture have ended by now, so a lookup needs its own.
        SettingsGuard loud(false);
        testing::internal::CaptureStderr();
        ByteString key(name);
        PdfObject dest;
        catalog->namedDestinationArray(&key, &dest);
        std::string text = objectText(dest);
        dest.clear();
        // The result and the messages form one string: a bad value reads as null followed directly
        // by the error line, and a plain miss as null alone.
        return text + testing::internal::GetCapturedStderr();
    }

    OpenedTable table;
    DocCatalog* catalog;
    std::string messages;
};

// Reference 2 0 R fixes the order in the lists: the root of the page tree has to come second.
const char catalog[] = "<< /Type /Catalog /Pages 2 0 R >>";

// The count is written as given and need not agree with kids, which some tests make use of.
std::string pagesNode(const std::string& kids, int count) {
    return "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
}

} // namespace

// A damaged page tree makes the catalog invalid and prints exactly one message, as the whole
// captured text is compared. The page number in it is that of the next page to be filled: a bad
// kid after one good page is reported as page 2. A kid dictionary without /Type counts as an inner
// node, so an empty one fails for its missing /Kids.
TEST(DocCatalog, CatalogErrorsNameTheKind) {
    struct Row {
        const char* name;
        std::vector<std::string> objects;
        const char* message;
    } rows[] = {
        {"catalog without Type",
         {"<< /Pages 2 0 R >>", pagesNode("", 0)},
         "Error: Catalog object is wrong type (dictionary)\n"},
        {"catalog an integer", {"7"}, "Error: Catalog object is wrong type (integer)\n"},
        {"Pages missing",
         {"<< /Type /Catalog >>"},
         "Error: Top-level pages object is wrong type (null)\n"},
        {"Pages without Type",
         {catalog, "<< /Kids [] /Count 0 >>"},
         "Error: Top-level pages object is wrong type (dictionary)\n"},
        {"Pages an array",
         {catalog, "[]"},
         "Error: Top-level pages object is wrong type (array)\n"},
        {"Count missing",
         {catalog, "<< /Type /Pages /Kids [] >>"},
         "Error: Page count in top-level pages object is wrong type (null)\n"},
        {"Count real",
         {catalog, "<< /Type /Pages /Kids [] /Count 1.0 >>"},
         "Error: Page count in top-level pages object is wrong type (real)\n"},
        {"Kids missing",
         {catalog, "<< /Type /Pages /Count 1 >>"},
         "Error: Kids object (page 1) is wrong type (null)\n"},
        {"Kids a dictionary",
         {catalog, "<< /Type /Pages /Kids << >> /Count 1 >>"},
         "Error: Kids object (page 1) is wrong type (dictionary)\n"},
        {"kid an integer",
         {catalog, pagesNode("5", 1)},
         "Error: Kid object (page 1) is wrong type (integer)\n"},
        {"second kid a name",
         {catalog, pagesNode("<< /Type /Page >> /Page", 2)},
         "Error: Kid object (page 2) is wrong type (name)\n"},
        {"kid reference to nothing",
         {catalog, pagesNode("9 0 R", 1)},
         "Error: Kid object (page 1) is wrong type (null)\n"},
        {"page with bad Annots",
         {catalog, pagesNode("<< /Type /Page /Annots 5 >>", 1)},
         "Error: Page annotations object (page 1) is wrong type (integer)\n"},
        {"page with bad Contents",
         {catalog, pagesNode("<< /Type /Page /Contents /X >>", 1)},
         "Error: Page contents object (page 1) is wrong type (name)\n"},
        {"inner node without Kids",
         {catalog, pagesNode("<< /Type /Page >> << >>", 2)},
         "Error: Kids object (page 2) is wrong type (null)\n"},
    };
    for (const Row& row : rows) {
        OpenedCatalog c(row.objects);
        EXPECT_FALSE(c.catalog->isValid()) << row.name;
        EXPECT_EQ(c.messages, row.message) << row.name;
    }
}

TEST(DocCatalog, PagesInKidsOrderDepthFirst) {
    // Object 3 is an inner node holding pages 4 and 5, and page 6 follows it, so depth first the
    // pages are 4, 5 and 6. Their rotations of 90, 180 and 270 make the order visible as 90 * n.
    OpenedCatalog c({catalog, pagesNode("3 0 R 6 0 R", 3), "<< /Kids [4 0 R 5 0 R] >>",
                     "<< /Type /Page /Rotate 90 >>", "<< /Type /Page /Rotate 180 >>",
                     "<< /Type /Page /Rotate 270 >>"});
    EXPECT_EQ(c.messages, "");
    ASSERT_TRUE(c.catalog->isValid());
    ASSERT_EQ(c.catalog->pageCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(c.catalog->page(n), nullptr);
        EXPECT_EQ(c.catalog->page(n)->getNumber(), n);
        EXPECT_EQ(c.catalog->page(n)->getAttributes()->getRotation(), 90 * n);
    }
    EXPECT_EQ(c.catalog->pageNumberOfRef(4, 0), 1);
    EXPECT_EQ(c.catalog->pageNumberOfRef(5, 0), 2);
    EXPECT_EQ(c.catalog->pageNumberOfRef(6, 0), 3);
    // The generation has to match too, and 0 means that no page was found.
    EXPECT_EQ(c.catalog->pageNumberOfRef(6, 1), 0);
    // Object 3 is in the tree but is a node, not a page.
    EXPECT_EQ(c.catalog->pageNumberOfRef(3, 0), 0);
    // Page numbers run from 1 to the count; outside that range the answer is null.
    EXPECT_EQ(c.catalog->page(0), nullptr);
    EXPECT_EQ(c.catalog->page(4), nullptr);
}

TEST(DocCatalog, DirectPageHasNoReference) {
    OpenedCatalog c({catalog, pagesNode("<< /Type /Page >>", 1)});
    ASSERT_TRUE(c.catalog->isValid());
    EXPECT_NE(c.catalog->page(1), nullptr);
    // A page written straight into /Kids has no object number, and its slot is found under -1, -1.
    EXPECT_EQ(c.catalog->pageNumberOfRef(-1, -1), 1);
    EXPECT_EQ(c.catalog->pageNumberOfRef(2, 0), 0);
}

// The root's /Count sets the size of the page table, whatever number of pages the walk finds.
// Surplus pages are dropped, slots without a page stay null, a negative count becomes 0 and a huge
// one is cut to maxPageCount. None of this makes the catalog invalid.
TEST(DocCatalog, PageTableHasCountSlots) {
    struct Row {
        const char* name;
        std::string kids;
        std::string count;
        int pageCount;
        std::vector<bool> filled;
    } rows[] = {
        {"more leaves than Count", "3 0 R 3 0 R 3 0 R", "1", 1, {true}},
        {"fewer leaves than Count", "3 0 R", "3", 3, {true, false, false}},
        {"negative Count", "3 0 R", "-2", 0, {}},
        {"zero Count", "3 0 R", "0", 0, {}},
        {"Count of 2^31-1", "3 0 R", "2147483647", DocCatalog::maxPageCount, {true, false}},
    };
    for (const Row& row : rows) {
        OpenedCatalog c({catalog,
                         "<< /Type /Pages /Kids [" + row.kids + "] /Count " + row.count + " >>",
                         "<< /Type /Page >>"});
        EXPECT_TRUE(c.catalog->isValid()) << row.name;
        EXPECT_EQ(c.catalog->pageCount(), row.pageCount) << row.name;
        // Only the slots listed in filled are looked at, which keeps the row with the largest
        // count short.
        for (size_t i = 0; i < row.filled.size(); ++i)
            EXPECT_EQ(c.catalog->page(static_cast<int>(i) + 1) != nullptr, row.filled[i])
                << row.name << " slot " << i + 1;
    }
}

TEST(DocCatalog, ThousandsOfKids) {
    std::string kids;
    // One page object is named 5000 times. Repeats side by side are no loop, and a long /Kids
    // array must not count as depth.
    for (int i = 0; i < 5000; ++i)
        kids += "3 0 R ";
    OpenedCatalog c({catalog, pagesNode(kids, 5000), "<< /Type /Page >>"});
    ASSERT_TRUE(c.catalog->isValid());
    EXPECT_EQ(c.catalog->pageCount(), 5000);
    EXPECT_NE(c.catalog->page(5000), nullptr);
    // When a page fills several slots, the lookup gives the first.
    EXPECT_EQ(c.catalog->pageNumberOfRef(3, 0), 1);
}

// The last row reaches its loop through a node that is also used twice, so sharing and looping
// occur in one tree. The message is searched for without its page number, since the walk may have
// found pages before it stops.
TEST(DocCatalog, LoopsInThePageTreeEndTheWalk) {
    struct Row {
        const char* name;
        std::vector<std::string> objects;
    } rows[] = {
        {"root is its own kid", {catalog, pagesNode("2 0 R", 1)}},
        {"inner node is its own kid", {catalog, pagesNode("3 0 R", 1), "<< /Kids [3 0 R] >>"}},
        {"inner node leads back to the root",
         {catalog, pagesNode("3 0 R", 1), "<< /Kids [<< /Type /Page >> 2 0 R] >>"}},
        {"loop below a shared node",
         {catalog, pagesNode("3 0 R 3 0 R", 2), "<< /Kids [4 0 R] >>", "<< /Kids [3 0 R] >>"}},
    };
    for (const Row& row : rows) {
        OpenedCatalog c(row.objects);
        EXPECT_FALSE(c.catalog->isValid()) << row.name;
        EXPECT_NE(c.messages.find("Page tree loops or nests too deeply"), std::string::npos)
            << row.name << c.messages;
    }
}

TEST(DocCatalog, SharedSubtreeIsWalkedPerReference) {
    // Object 3 is listed twice and holds pages 5 and 6, so the slots become 5, 6, 4, 5, 6. That
    // makes five pages from three page objects, and a reference gives the first slot it fills.
    OpenedCatalog c({catalog, pagesNode("3 0 R 4 0 R 3 0 R", 5), "<< /Kids [5 0 R 6 0 R] >>",
                     "<< /Type /Page >>", "<< /Type /Page >>", "<< /Type /Page >>"});
    ASSERT_TRUE(c.catalog->isValid()) << c.messages;
    EXPECT_EQ(c.messages, "");
    for (int n = 1; n <= 5; ++n)
        EXPECT_NE(c.catalog->page(n), nullptr) << n;
    EXPECT_EQ(c.catalog->pageNumberOfRef(5, 0), 1);
    EXPECT_EQ(c.catalog->pageNumberOfRef(6, 0), 2);
    EXPECT_EQ(c.catalog->pageNumberOfRef(4, 0), 3);
}

TEST(DocCatalog, NodesSharedAtEveryLevelEndTheWalk) {
    // Each node holds the next one twice: 2^40 leaves if walked out in full.
    std::vector<std::string> objects = {catalog, pagesNode("3 0 R", 1)};
    // Objects 3 to 42 are the 40 doubling nodes and 43 is the page. No node lies below itself, so
    // looking for a node among its own ancestors would not end this walk; a limit has to.
    int last = 43;
    for (int i = 3; i < last; ++i) {
        std::string next = std::to_string(i + 1) + " 0 R ";
        objects.push_back("<< /Kids [" + next + next + "] >>");
    }
    objects.push_back("<< /Type /Page >>");
    OpenedCatalog c(objects);
    EXPECT_FALSE(c.catalog->isValid());
    EXPECT_NE(c.messages.find("Page tree loops or nests too deeply"), std::string::npos)
        << c.messages;
}

TEST(DocCatalog, DeepTreeEndsTheWalk) {
    // A chain of nodes nested deeper than any real tree, each the only kid
    // of the one before.
    std::vector<std::string> objects = {catalog, pagesNode("3 0 R", 1)};
    // Objects 3 to maxTreeDepth + 4 form the chain, two nodes more than the limit, and the page
    // comes last. No page is reached before the walk stops, hence page 1 in the message.
    int last = DocCatalog::maxTreeDepth + 5;
    for (int i = 3; i < last; ++i)
        objects.push_back("<< /Kids [" + std::to_string(i + 1) + " 0 R] >>");
    objects.push_back("<< /Type /Page >>");
    OpenedCatalog c(objects);
    EXPECT_FALSE(c.catalog->isValid());
    EXPECT_EQ(c.messages, "Error: Page tree loops or nests too deeply (page 1)\n");

    // Objects 4 to 12 are taken out, so those behind them move down by nine while their /Kids
    // texts keep the old numbers. Each step now leaps ten objects: 3 leads to 12, then 22, 32 and
    // so on. The last leap has to land on the page, which is now object maxTreeDepth - 4, so a
    // change to the limit or to these numbers can break the chain.
    objects.erase(objects.begin() + 3, objects.begin() + 12);
    objects[2] = "<< /Kids [12 0 R] >>";
    OpenedCatalog shallower(objects);
    EXPECT_TRUE(shallower.catalog->isValid()) << shallower.messages;
}

TEST(DocCatalog, BaseUri) {
    OpenedCatalog withBase(
        {"<< /Type /Catalog /Pages 2 0 R /URI << /Base (http://x.org/) >> >>", pagesNode("", 0)});
    ASSERT_NE(withBase.catalog->baseUri(), nullptr);
    EXPECT_STREQ(withBase.catalog->baseUri()->cString(), "http://x.org/");
    OpenedCatalog nameBase(
        {"<< /Type /Catalog /Pages 2 0 R /URI << /Base /x >> >>", pagesNode("", 0)});
    // Only a string counts as a base; a name is passed over and gives null.
    EXPECT_EQ(nameBase.catalog->baseUri(), nullptr);
}

TEST(DocCatalog, NamedDestinations) {
    const char* bad = "Error: Bad named destination value\n";
    // The /Dests dictionary is asked before the name tree, so the key both, present in the two,
    // comes from the dictionary. A value is an array or a dictionary with the array under /D;
    // anything else prints an error and gives null. Object 5 covers a to c, object 6 has only one
    // limit, object 7 covers d to f, and object 8 covers g to z and is its own kid.
    OpenedCatalog c({"<< /Type /Catalog /Pages 2 0 R /Dests 3 0 R /Names << /Dests 4 0 R >> >>",
                     pagesNode("", 0),
                     "<< /both [/FromDests] /dict << /D [/FromD] >> /dictNoD << /S /GoTo >> "
                     "/number 5 >>",
                     "<< /Kids [5 0 R 6 0 R 7 0 R 8 0 R] >>",
                     "<< /Limits [(a) (c)] /Names [(b) [/B] (both) [/FromTree]] >>",
                     "<< /Limits [(d)] /Names [(dd) [/Short]] >>",
                     "<< /Limits [(d) (f)] /Names [(d) [/D] (e) << /D [/E] >> (f)] >>",
                     "<< /Limits [(g) (z)] /Kids [8 0 R] >>"});
    ASSERT_TRUE(c.catalog->isValid());
    // The key dd stands in object 6, whose incomplete /Limits keep it from being found. The key f
    // has no value behind it, and h leads into the node that contains itself, where the search
    // must end. These misses give null without a message, as do keys outside the limits such as 0
    // and zz.
    struct Row {
        const char* name;
        std::string found;
    } rows[] = {
        {"both", "[name:FromDests]"},
        {"dict", "[name:FromD]"},
        {"dictNoD", std::string("null") + bad},
        {"number", std::string("null") + bad},
        {"b", "[name:B]"},
        {"c", "null"},
        {"a", "null"},
        {"0", "null"},
        {"dd", "null"},
        {"d", "[name:D]"},
        {"e", "[name:E]"},
        {"f", "null"},
        {"zz", "null"},
        {"h", "null"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(c.destination(row.name), row.found) << row.name;
}

TEST(DocCatalog, NameTreeWithoutDestsDictionary) {
    // A /Dests that is no dictionary doesn't stop the search in the name tree, whose root may hold
    // /Names itself, without /Limits.
    OpenedCatalog c({"<< /Type /Catalog /Pages 2 0 R /Dests 7 /Names << /Dests << /Names "
                     "[(x) [/X]] >> >> >>",
                     pagesNode("", 0)});
    EXPECT_EQ(c.destination("x"), "[name:X]");
    OpenedCatalog none({"<< /Type /Catalog /Pages 2 0 R /Names 5 >>", pagesNode("", 0)});
    // A /Names of the wrong type counts as a miss and prints nothing.
    EXPECT_EQ(none.destination("x"), "null");
}

// There is nothing to compare here: the test passes if the rounds run to their end. The base file
// already has odd spots, a stream whose /Length refers to the stream itself and a name without a
// value.
TEST(DocCatalog, MutatedFilesNeverCrash) {
    // Open thousands of damaged variants of a small document: bytes
    // overwritten, the file cut short, runs of bytes repeated.
    std::string base = classicFile(
        {"<< /Type /Catalog /Pages 2 0 R /Dests << /a [3 0 R /Fit] >> /Names << /Dests 5 0 R >> >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
         "<< /Type /Page /Parent 2 0 R /CropBox [0 0 300 300] /Rotate 90 >>",
         "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Annots [] >>",
         "<< /Kids [<< /Limits [(a) (z)] /Names [(b) [4 0 R /Fit] (c)] >>] >>",
         "<< /Length 6 0 R >>\nstream\nBT ET\nendstream"});
    const char noise[] = "0123456789 /<>[]()Robjtrailerxref\n\r%";
    unsigned state = 12345;
    // Gives 15 bits, 0 to 32767, taken from the upper half of the state because the low bits
    // repeat quickly.
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    };
    SettingsGuard quiet(true);
    for (int round = 0; round < 3000; ++round) {
        std::string data = base;
        int edits = 1 + next() % 4;
        for (int e = 0; e < edits; ++e) {
            // The data can't become empty, since cutting keeps at least one byte, so the remainder
            // is well defined.
            size_t at = next() % data.size();
            switch (next() % 3) {
            case 0:
                // The subtraction leaves out the zero that ends the string.
                data[at] = noise[next() % (sizeof noise - 1)];
                break;
            case 1:
                data.resize(at + 1);
                break;
            default:
                // Copies up to 39 bytes in front of themselves. substr stops at the end of the
                // data and returns a separate string, so inserting into data doesn't disturb it.
                data.insert(at, data.substr(at, next() % 40));
                break;
            }
        }
        OpenedTable t(data);
        // Without a usable table there is no catalog to read.
        if (!t.table->isValid())
            continue;
        PdfObject obj;
        t.table->catalogObject(&obj);
        // The catalog is used whether or not it is valid, so rendering and lookups also meet
        // half-filled page tables.
        DocCatalog c(&obj);
        obj.clear();
        RecordingDevice dev(round % 2 ? 1234 : 0);
        // A damaged /Count can be very large, so three pages at most are drawn; slots may be null
        // and are checked first.
        for (int n = 1; n <= c.pageCount() && n <= 3; ++n) {
            if (c.page(n))
                c.page(n)->render(&dev, 72, 0);
        }
        for (const char* name : {"a", "b", "c", "zz"}) {
            ByteString key(name);
            PdfObject dest;
            c.namedDestinationArray(&key, &dest);
            dest.clear();
        }
    }
}

TEST(DocCatalog, NamedDestinationGivesPageByReference) {
    // The lookup can end in three ways: a valid destination, an object that is not valid because
    // its first element 0 is no page reference, or null for a bad value or an unknown name.
    OpenedCatalog c({"<< /Type /Catalog /Pages 2 0 R /Dests << /ch [3 0 R /FitH 5] "
                     "/wrapped << /D [3 0 R /Fit] >> /badPage [0 /Fit] /number 4 >> >>",
                     pagesNode("3 0 R", 1), "<< /Type /Page >>"});
    struct Row {
        const char* name;
        bool found;
        bool valid;
        const char* messages;
    } rows[] = {
        {"ch", true, true, ""},
        {"wrapped", true, true, ""},
        {"badPage", true, false, "Error: Bad annotation destination\n"},
        {"number", false, false, "Error: Bad named destination value\n"},
        {"unknown", false, false, ""},
    };
    for (const Row& row : rows) {
        ByteString key(row.name);
        SettingsGuard loud(false);
        testing::internal::CaptureStderr();
        LinkDestination* dest = c.catalog->namedDestination(&key);
        // The capture ends before the assertion below, which can leave the test early and would
        // otherwise keep stderr redirected.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.messages) << row.name;
        ASSERT_EQ(dest != nullptr, row.found) << row.name;
        if (dest) {
            EXPECT_EQ(dest->isValid(), row.valid) << row.name;
            // This holds for the invalid destination too, so isValid has to be asked before the
            // reference is used.
            EXPECT_TRUE(dest->pageByRef()) << row.name;
            if (row.valid) {
                PageReference ref = dest->pageRef();
                // Reference 3 0 is the only page, so it has to lead back to page 1.
                EXPECT_EQ(c.catalog->pageNumberOfRef(ref.num, ref.gen), 1) << row.name;
            }
        }
        // The caller owns the destination; for rows without one this deletes null, which does
        // nothing.
        delete dest;
    }
}
