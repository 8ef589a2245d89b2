/*
 * Checks that resource sets share fonts through a FontCache keyed by object number and generation.
 * Small files are built in memory, and resource dictionaries that name their fonts are loaded with
 * a cache or without one while the file's table is active. Equal pointers show sharing, and the
 * process-wide count of embedded programs read, compared before and after, shows whether a program
 * was loaded again. Sets and cache are also destroyed one by one to show who owns a font, and the
 * last test renders a whole document.
 */
#include "fonts/FontCache.h"
#include "FontProgramBuilder.h"
#include "fonts/FontResources.h"
#include "pdf/PdfDocument.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string streamObject(const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string embeddedProgram() {
    // Code 65 is Alpha here where the standard encodings have A, so that name shows that the
    // encoding came from the embedded program.
    return fontprograms::type1Program({"%!PS-AdobeFont-1.0: Shared\n", "/Encoding 256 array\n",
                                       "dup 65 /Alpha put\n", "readonly def\n"});
}

// Objects 1 and 2 are embedded Type 1 fonts with one program each (3, 4).
std::vector<std::string> twoEmbeddedFonts() {
    return {"<< /Type /Font /Subtype /Type1 /BaseFont /Shared /FontDescriptor 5 0 R >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Other /FontDescriptor 6 0 R >>",
            streamObject(embeddedProgram()),
            streamObject(embeddedProgram()),
            "<< /Type /FontDescriptor /Flags 32 /FontFile 3 0 R >>",
            "<< /Type /FontDescriptor /Flags 32 /FontFile 4 0 R >>"};
}

// A resource dictionary's fonts loaded with the cache while the table of
// the objects is active.
std::unique_ptr<FontResources> load(const std::string& resources, FontCache* cache) {
    PdfObject dict = parsedObject(resources);
    std::unique_ptr<FontResources> fonts(new FontResources(dict.dictValue(), cache));
    // The dictionary is cleared before the set is returned, so the fonts must be usable without
    // it.
    dict.clear();
    return fonts;
}

} // namespace

TEST(FontCacheTest, ResourceSetsShareTheFontsOfOneObject) {
    OpenedTable table(classicFile(twoEmbeddedFonts()));
    // Declared before the sets, so it is destroyed after them; the table in turn outlives both.
    FontCache cache;
    long before = FontInfo::embeddedProgramsRead();
    std::unique_ptr<FontResources> page1 = load("<< /F1 1 0 R /F2 2 0 R >>", &cache);
    // Names object 1 under two tags. Neither causes a read, since loading page1 has already put
    // that font into the cache.
    std::unique_ptr<FontResources> page2 = load("<< /A 1 0 R /B 1 0 R >>", &cache);
    EXPECT_EQ(FontInfo::embeddedProgramsRead() - before, 2) << "one read per program";
    EXPECT_EQ(cache.count(), 2);
    // Stops here on null, so the comparisons below can't succeed by two nulls being equal.
    ASSERT_NE(page1->findFont("F1"), nullptr);
    EXPECT_EQ(page2->findFont("A"), page1->findFont("F1"));
    EXPECT_EQ(page2->findFont("B"), page1->findFont("F1")) << "found under either tag";
    EXPECT_EQ(page2->findFont("F1"), nullptr) << "tags are the set's own";
    EXPECT_STREQ(page2->findFont("A")->glyphNameOf(65), "Alpha");
    EXPECT_EQ(cache.find(2, 0), page1->findFont("F2"));
    EXPECT_EQ(cache.find(2, 1), nullptr) << "the generation is part of the key";
}

TEST(FontCacheTest, WithoutACacheEverySetLoadsItsOwn) {
    OpenedTable table(classicFile(twoEmbeddedFonts()));
    long before = FontInfo::embeddedProgramsRead();
    std::unique_ptr<FontResources> page1 = load("<< /F1 1 0 R >>", nullptr);
    std::unique_ptr<FontResources> page2 = load("<< /F1 1 0 R >>", nullptr);
    EXPECT_EQ(FontInfo::embeddedProgramsRead() - before, 2);
    EXPECT_NE(page1->findFont("F1"), page2->findFont("F1"));
}

// Past the budget the set keeps what it loads; the sanitizers check that
// each font is freed exactly once, by whichever owns it.
TEST(FontCacheTest, PastTheBudgetTheSetOwnsItsFonts) {
    OpenedTable table(classicFile(twoEmbeddedFonts()));
    // With a budget of 1 the cache keeps object 1 and has no room for object 2. It is on the heap
    // so that it can be destroyed before page2.
    std::unique_ptr<FontCache> cache(new FontCache(1));
    std::unique_ptr<FontResources> page1 = load("<< /F1 1 0 R /F2 2 0 R >>", cache.get());
    std::unique_ptr<FontResources> page2 = load("<< /F1 1 0 R /F2 2 0 R >>", cache.get());
    EXPECT_EQ(cache->count(), 1);
    EXPECT_EQ(page1->findFont("F1"), page2->findFont("F1"));
    ASSERT_NE(page1->findFont("F2"), nullptr);
    ASSERT_NE(page2->findFont("F2"), nullptr);
    EXPECT_NE(page1->findFont("F2"), page2->findFont("F2"));
    // Frees page1's own copy of object 2; the copy of page2 must stay usable.
    page1.reset();
    EXPECT_STREQ(page2->findFont("F2")->baseFontName()->cString(), "Other");
    // The font of object 1 goes with the cache, so from here on F2 alone may be used through
    // page2.
    cache.reset();
    EXPECT_STREQ(page2->findFont("F2")->baseFontName()->cString(), "Other");
}

// Fifty pages, each naming the one embedded font (under one of two tags)
// in its own resources: the document reads the program once for the run.
TEST(FontCacheTest, FiftyPagesReadTheirSharedProgramOnce) {
    const int pages = 50;
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "",
                                        streamObject("BT /F1 12 Tf (AA) Tj ET"),
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Shared "
                                        "/FontDescriptor 5 0 R >>",
                                        "<< /Type /FontDescriptor /Flags 32 /FontFile 6 0 R >>",
                                        streamObject(embeddedProgram())};
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        // The number this page is about to get: six objects exist at first, so the pages start at
        // 7.
        int num = static_cast<int>(objects.size()) + 1;
        kids += std::to_string(num) + " 0 R ";
        // Even pages list the font as both F1 and X, odd pages as F1 alone. The shared content
        // selects F1, so the tag exists on both kinds of page.
        objects.push_back("<< /Type /Page /Parent 2 0 R /Contents 3 0 R /Resources << /Font << /" +
                          std::string(i % 2 ? "F1" : "F1 4 0 R /X") + " 4 0 R >> >> >>");
    }
    // Fills the entry left blank above, now that the numbers of the pages are known.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    OpenedDocument d(classicFile(objects));
    ASSERT_TRUE(d.document->isValid()) << d.messages;
    long before = FontInfo::embeddedProgramsRead();
    RecordingDevice dev;
    d.document->renderPages(&dev, 1, pages, 72, 0);
    EXPECT_EQ(FontInfo::embeddedProgramsRead() - before, 1);
    // The content shows AA, two characters a page. The 100 calls prove that the pages were drawn,
    // so the single read is not the result of rendering nothing.
    EXPECT_EQ(dev.count("drawCharacter"), 2 * pages);
}
