/*
 * Checks how fonts are loaded from a resource dictionary: which entries are accepted, how they are
 * found by tag, and which encoding and embedded program each font ends up with. Objects given as
 * text become a small file whose table is opened first, since the references in the resources are
 * resolved through it. The fonts are then built with stderr captured, so that the error messages
 * can be compared along with the results. The embedded program cases are rows of a table run by
 * one loop.
 */
#include "fonts/FontResources.h"
#include "FontProgramBuilder.h"
#include "FontTestSupport.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fonts of a resource dictionary text, loaded while the table of a file
// made of the given objects (numbered from 1) is active.
struct LoadedResources {
    // Declared first so that the table exists before the constructor body loads the fonts. It also
    // outlives them, because the destructor body deletes the fonts before the members are
    // destroyed.
    OpenedTable table;
    FontResources* fonts = nullptr;
    std::string messages;

    LoadedResources(const std::vector<std::string>& objects, const std::string& resources)
        : table(classicFile(objects)) {
        // Parsing comes before the capture starts, so messages holds just what building the fonts
        // prints. The dictionary is cleared once the fonts have been built from it.
        PdfObject dict = parsedObject(resources);
        testing::internal::CaptureStderr();
        fonts = new FontResources(dict.dictValue());
        messages = testing::internal::GetCapturedStderr();
        dict.clear();
    }
    ~LoadedResources() { delete fonts; }
};

// The length counts the data alone, without the line break before endstream: "junk" gives /Length
// 4. Extra entries such as a subtype go into the same dictionary, and an empty string adds none.
std::string streamObject(const std::string& dictEntries, const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " " + dictEntries + " >>\nstream\n" +
           data + "\nendstream";
}

// The first entry is a complete font dictionary and is still refused because it is written in
// place and not as a reference. A refused entry keeps its slot with a null font, so the count
// stays 3. No table is opened, as these resources hold no references.
TEST(FontResourcesTest, DirectFontDictionariesAndOtherValuesAreRefused) {
    PdfObject resources =
        parsedObject("<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
                     "/F2 /Helvetica /F3 12 >>");
    testing::internal::CaptureStderr();
    FontResources* fonts = new FontResources(resources.dictValue());
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "Error: font resource is not a dictionary\n"
                        "Error: font resource is not a dictionary\n"
                        "Error: font resource is not a dictionary\n");
    EXPECT_EQ(fonts->count(), 3);
    for (int i = 0; i < fonts->count(); ++i)
        EXPECT_EQ(fonts->fontAt(i), nullptr);
    EXPECT_EQ(fonts->findFont("F1"), nullptr);
    delete fonts;
    resources.clear();
}

TEST(FontResourcesTest, IndirectFontsInDictionaryOrder) {
    // The objects are numbered by position, so 2 0 R is Helvetica and 3 0 R is Arial. Three
    // entries fail, with one message each: F3 lacks the Type, F4 leads to a string, and F5 names
    // object 99, which the file does not have.
    LoadedResources loaded({"<< /Type /Catalog >>",
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                            "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>",
                            "<< /Subtype /Type1 /BaseFont /Courier >>", "(not a dictionary)"},
                           "<< /F1 2 0 R /F2 3 0 R /F3 4 0 R /F4 5 0 R /F5 99 0 R /F1 3 0 R >>");
    EXPECT_EQ(loaded.messages, "Error: font resource is not a dictionary\n"
                               "Error: font resource is not a dictionary\n"
                               "Error: font resource is not a dictionary\n");
    // Refused entries and the repeated tag count too, so six entries give six slots. Stopping here
    // on a mismatch keeps the lookups by position below within range.
    ASSERT_EQ(loaded.fonts->count(), 6);
    FontInfo* f1 = loaded.fonts->findFont("F1");
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1, loaded.fonts->fontAt(0)) << "the first entry of a repeated tag wins";
    EXPECT_STREQ(f1->baseFontName()->cString(), "Helvetica");
    EXPECT_EQ(f1->getObjectNumber(), 2);
    EXPECT_EQ(f1->getGeneration(), 0);
    FontInfo* f2 = loaded.fonts->findFont("F2");
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->fontKind(), FontInfo::kindTrueType);
    EXPECT_EQ(f2->getFlags(), 0);
    EXPECT_EQ(loaded.fonts->findFont("F3"), nullptr) << "no Type Font";
    EXPECT_EQ(loaded.fonts->findFont("F4"), nullptr);
    EXPECT_EQ(loaded.fonts->findFont("F5"), nullptr);
    // The second F1 is loaded into its own slot, though a lookup by tag stops at the first one.
    EXPECT_NE(loaded.fonts->fontAt(5), nullptr);
    // Tags are compared with case.
    EXPECT_EQ(loaded.fonts->findFont("f1"), nullptr);
}

struct EmbeddedCase {
    const char* label;
    std::vector<std::string> objects; // object 2 is the font
    int kind;
    // The object number of the program the font should report, or -1 where none should be found.
    // It can be 4 even when the program is unusable or not read.
    int programNumber;
    std::vector<NameCheck> names;
    std::string messages;
};

std::vector<EmbeddedCase> embeddedCases() {
    // Alpha and Beta differ from the names A and B that the other encodings in these cases give
    // for 65 and 66, so a check of code 65 shows whether the program's encoding was used.
    const std::string type1 =
        fontprograms::type1Program({"%!PS-AdobeFont-1.0: Embedded\n", "/Encoding 256 array\n",
                                    "dup 65 /Alpha put\n", "dup 66 /Beta put\n", "readonly def\n"});
    fontprograms::CompactProgram compact;
    // The cases expect this encoding to name 65 as space, again to set it apart from the A of a
    // font that does not use it.
    compact.ownEncoding = std::string("\x00\x02\x41\x42", 4);
    const std::string cff = fontprograms::compactProgram(compact);
    const std::string catalog = "<< /Type /Catalog >>";
    // In each row the font is object 2, its descriptor object 3 and the program, where there is
    // one, object 4. A program that is not a stream still reports number 4, but prints an error
    // and leaves 65 as A. A FontFile written in place gives -1 without a message. The TrueType row
    // has both keys, and the 4 shows that FontFile2 was taken over FontFile. In the Differences
    // row 65 stays Alpha while 66 changes from Beta to B.
    return {
        {"Type 1 program in FontFile",
         {catalog, "<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /FontDescriptor 3 0 R >>",
          "<< /Type /FontDescriptor /Flags 34 /FontFile 4 0 R >>", streamObject("", type1)},
         FontInfo::kindType1,
         4,
         {{65, "Alpha"}, {66, "Beta"}, {67, nullptr}},
         ""},
        {"a standard name still takes the program's encoding",
         {catalog, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 3 0 R >>",
          "<< /FontFile 4 0 R >>", streamObject("", type1)},
         FontInfo::kindType1,
         4,
         {{65, "Alpha"}},
         ""},
        {"compact program in FontFile3 makes the kind Type1C",
         {catalog, "<< /Type /Font /Subtype /Type1 /BaseFont /Compact /FontDescriptor 3 0 R >>",
          "<< /FontFile3 4 0 R >>", streamObject("/Subtype /Type1C", cff)},
         FontInfo::kindType1C,
         4,
         {{65, "space"}, {66, "exclam"}, {67, nullptr}},
         ""},
        {"FontFile3 of another subtype makes the kind other",
         {catalog, "<< /Type /Font /Subtype /Type1 /BaseFont /Compact /FontDescriptor 3 0 R >>",
          "<< /FontFile3 4 0 R >>", streamObject("/Subtype /OpenType", cff)},
         FontInfo::kindOther,
         4,
         {{65, "A"}},
         ""},
        {"the dictionary's encoding wins over the program's",
         {catalog,
          "<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /Encoding /WinAnsiEncoding "
          "/FontDescriptor 3 0 R >>",
          "<< /FontFile 4 0 R >>", streamObject("", type1)},
         FontInfo::kindType1,
         4,
         {{65, "A"}, {160, "space"}},
         ""},
        {"Differences apply to the program's encoding",
         {catalog,
          "<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /Encoding << /Differences [66 /B] >> "
          "/FontDescriptor 3 0 R >>",
          "<< /FontFile 4 0 R >>", streamObject("", type1)},
         FontInfo::kindType1,
         4,
         {{65, "Alpha"}, {66, "B"}},
         ""},
        {"a program that is not a stream",
         {catalog, "<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /FontDescriptor 3 0 R >>",
          "<< /FontFile 4 0 R >>", "<< /Length 0 >>"},
         FontInfo::kindType1,
         4,
         {{65, "A"}},
         "Error: Embedded font file is not a stream\n"},
        {"a direct FontFile is no reference",
         {catalog, "<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /FontDescriptor 3 0 R >>",
          "<< /FontFile << /Length 0 >> >>"},
         FontInfo::kindType1,
         -1,
         {{65, "A"}},
         ""},
        {"TrueType programs are found but not read",
         {catalog, "<< /Type /Font /Subtype /TrueType /BaseFont /Tt /FontDescriptor 3 0 R >>",
          "<< /FontFile 5 0 R /FontFile2 4 0 R >>", streamObject("", "junk"), "null"},
         FontInfo::kindTrueType,
         4,
         {{202, "space"}},
         ""},
        {"a Type 3 font ignores FontFile",
         {catalog, "<< /Type /Font /Subtype /Type3 /FontDescriptor 3 0 R >>",
          "<< /FontFile 4 0 R >>", streamObject("", type1)},
         FontInfo::kindType3,
         -1,
         {{65, "A"}},
         ""},
    };
}

// Each case gets a fresh file and font set, released at the end of its round, so no font carries
// over to the next. The label is attached to the checks because a failure would otherwise not tell
// which row it came from.
TEST(FontResourcesTest, EmbeddedPrograms) {
    for (const EmbeddedCase& c : embeddedCases()) {
        LoadedResources loaded(c.objects, "<< /F 2 0 R >>");
        // An empty text here shows that the file itself opened without complaint, so a bad object
        // list is not mistaken for a font error.
        EXPECT_EQ(loaded.table.messages, "") << c.label;
        FontInfo* font = loaded.fonts->findFont("F");
        // A missing font ends the whole test, not just this round, since the checks below go
        // through the pointer.
        ASSERT_NE(font, nullptr) << c.label;
        EXPECT_EQ(font->fontKind(), c.kind) << c.label;
        EXPECT_EQ(font->embeddedProgramNumber(), c.programNumber) << c.label;
        expectNames(font->fontEncoding(), c.names, c.label);
        EXPECT_EQ(loaded.messages, c.messages) << c.label;
    }
}

} // namespace
