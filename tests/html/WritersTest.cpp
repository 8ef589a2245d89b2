/*
 * Compares the written documents with exact text: the frame and index documents, the page files of
 * the simple and complex layouts, and the file class underneath. Page tests follow the order a run
 * uses: learn the page size, add text, build markup, merge, write, then clear before the next
 * page. Coordinates in the expected text are page units times the scale 1.6, so changes in the
 * fragment box or in rounding show up here as well.
 */
#include "HtmlTestFiles.h"
#include "base/ByteString.h"
#include "html/FrameSet.h"
#include "html/HtmlFont.h"
#include "html/Latin1Text.h"
#include "html/OutputPaths.h"
#include "html/PageDocument.h"
#include "html/PageText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(OutputPaths, FileAndDirectoryParts) {
    struct Row {
        const char* path;
        const char* file;
        const char* directory;
    } rows[] = {
        {"report", "report", ""},
        {"out/report", "report", "out/"},
        {"/a/b/c", "c", "/a/b/"},
        {"out/", "", "out/"},
        {"", "", ""},
        {"-", "-", ""},
    };
    // The split falls after the last slash, which stays with the directory, so joining directory
    // and file name gives the path back in these rows.
    for (const Row& row : rows) {
        ByteString path(row.path);
        EXPECT_EQ(takeText(fileNamePart(&path)), row.file) << row.path;
        EXPECT_EQ(takeText(directoryPart(&path)), row.directory) << row.path;
    }
}

TEST(FrameSet, FrameDocumentInBothLayouts) {
    ByteString name("report");
    ScratchDocument simple;
    // The simple layout loads one document for the whole run, named with an added "s"; the complex
    // layout starts at the file of page 1.
    FrameSet::writeFrameDocument(simple.out(), &name, false);
    EXPECT_EQ(simple.contents(),
              "<html>\n<head>\n<title>\n</title>\n<frameset border=3 frameborder=\"yes\" "
              "framespacing=2 cols=\" 130,* \">\n<frame name=\"links\" src=\"report_ind.html\" "
              "target=\"rechts\">\n<frame name=\"rechts\"\n src=\"reports.html\">\n</frameset>\n"
              "</html>\n");
    ScratchDocument complex;
    FrameSet::writeFrameDocument(complex.out(), &name, true);
    EXPECT_NE(complex.contents().find(" src=\"report-1.html\">\n</frameset>"), std::string::npos);
}

TEST(FrameSet, IndexDocument) {
    ByteString name("report");
    ScratchDocument index;
    FrameSet::writeIndexBeginning(index.out());
    // With the flag off the entry links to an anchor inside the single document, with it on to the
    // page's own file. The target must match the name of the right-hand frame in the frame
    // document, or the page would open elsewhere.
    FrameSet::writeIndexEntry(index.out(), &name, 3, false);
    FrameSet::writeIndexPageEnd(index.out());
    FrameSet::writeIndexEntry(index.out(), &name, 4, true);
    FrameSet::writeIndexPageEnd(index.out());
    FrameSet::writeIndexEnd(index.out());
    EXPECT_EQ(index.contents(),
              "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#A0A0A0 vlink=blue "
              "link=blue><a href=\"reports.html#3\" target=\"rechts\" >Page 3</a>\n<BR>"
              "<a href=\"report-4.html\" target=\"rechts\" >Page 4</a>\n<BR></body></html>\n");
}

TEST(PageDocument, NamesByLayout) {
    ByteString base("out/doc");
    // The first flag picks a file per page, and the page number is used only then. With it off,
    // the second flag decides whether "s" is added. The directory in the base name is kept.
    EXPECT_EQ(takeText(PageDocument::nameFor(&base, 2, true, true)), "out/doc-2.html");
    EXPECT_EQ(takeText(PageDocument::nameFor(&base, 2, false, true)), "out/docs.html");
    EXPECT_EQ(takeText(PageDocument::nameFor(&base, 2, false, false)), "out/doc.html");
}

TEST(PageDocument, SimpleLayoutOfTwoPages) {
    ScaleGuard scale(1.6);
    ScratchDocument doc;
    PageText page;
    // The last flag marks the first page of the document and writes the head; for page 5 it is
    // off, so only the page heading follows.
    PageDocument::writePageStart(doc.out(), 4, false, true);
    showLetters(&page, "Helvetica-Bold", 100, 92, 12, "Hello");
    showLetters(&page, "Helvetica-Bold", 100, 120, 12, "a&b");
    page.buildMarkup();
    page.mergeFragments();
    page.writePage(doc.out(), false, 1.6);
    // Without this, page 5 would repeat the two lines of page 4, because writing leaves the
    // fragments in place.
    page.clear();
    PageDocument::writePageStart(doc.out(), 5, false, false);
    page.buildMarkup();
    page.mergeFragments();
    page.writePage(doc.out(), false, 1.6);
    PageDocument::writeRunEnd(doc.out());
    EXPECT_EQ(doc.contents(),
              "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#FFFFFF vlink=blue "
              "link=blue>\n<br>\n<a name=4><b>Page 4</b></a><br><br><b>Hello</b><br>\n"
              "<b>a&amp;b</b><br>\n<br>\n<a name=5><b>Page 5</b></a><br><br></body>\n</html>\n");
}

namespace {

// One page of the complex layout: two fonts, a fragment placed off the left
// edge, and one without a font; the document's text.
std::string complexPage(bool cssPositions) {
    ScaleGuard scale(1.6);
    ScratchDocument doc;
    PageText page;
    PageDocument::writePageStart(doc.out(), 1, true, true);
    page.learnPageSize(595, 842);
    showLetters(&page, "Times-Roman", 100, 92, 12, "Hi");
    // A negative position is kept rather than moved to the edge: -10.3 x 1.6 is -16.48, and adding
    // a half and cutting toward zero gives the expected -15.
    showLetters(&page, "Courier-Bold", -10.3, 200, 10, "<x>");
    // Without a font name the piece belongs to no style class, so it is written with no span
    // around it.
    page.beginFragmentAt(300, 12, nullptr, 0, 0, 0, false);
    page.addGlyph(50, 6, "a");
    page.endFragment();
    page.buildMarkup();
    page.mergeFragments();
    page.writePage(doc.out(), true, 1.6, cssPositions);
    return doc.contents();
}

// Shared by both positioning styles, which therefore may differ only in what follows. The 1482 by
// 1047 fits the page of 842 by 595 times 1.6 and a further 1.1. Bold is not part of a class rule;
// it appears as tags in the text.
const char complexPageHead[] =
    "<html>\n<head>\n<title></title>\n<style type=\"text/css\">\n<!--\n"
    ".pg{position:absolute;top:0px;left:0px;height:1482;width:1047;}\n\n"
    ".ft0{font-size:18px;font-family:Times;color:#000000;}\n"
    ".ft1{font-size:15px;font-family:Courier;color:#000000;}\n"
    "-->\n</style>\n</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n"
    "<div class=\"pg\"></div>\n";

} // namespace

TEST(PageDocument, ComplexLayoutPage) {
    // Tops come from the fragment boxes: (92 - 11.4) x 1.6 = 128.96 gives 129, and (300 - 11.4) x
    // 1.6 = 461.76 gives 462.
    EXPECT_EQ(complexPage(false),
              std::string(complexPageHead) +
                  "<layer top=129 left=160><span class=\"ft0\">Hi</span></layer>\n"
                  "<layer top=305 left=-15><span class=\"ft1\"><b>&lt;x&gt;</b></span></layer>\n"
                  "<layer top=462 left=80>a</layer>\n"
                  "</body>\n</html>\n");
}

// The same pieces at the same positions, as blocks inside the page's block
// of 595 x 842 units at scale 1.6.
TEST(PageDocument, CssPositionedPage) {
    // The page block is positioned relative, which makes it the origin for the absolute blocks
    // inside it. It has to be closed before the end of the body.
    EXPECT_EQ(complexPage(true),
              std::string(complexPageHead) +
                  "<div style=\"position:relative;width:952px;height:1347px\">\n"
                  "<div style=\"position:absolute;top:129px;left:160px\">"
                  "<span class=\"ft0\">Hi</span></div>\n"
                  "<div style=\"position:absolute;top:305px;left:-15px\">"
                  "<span class=\"ft1\"><b>&lt;x&gt;</b></span></div>\n"
                  "<div style=\"position:absolute;top:462px;left:80px\">a</div>\n"
                  "</div>\n"
                  "</body>\n</html>\n");
}

// The run learns its page size from its first text; the page's block takes
// the size of its own page, a landscape one among portrait pages say.
TEST(PageDocument, CssPageBlockHasItsOwnPagesSize) {
    ScratchDocument doc;
    PageText page;
    page.learnPageSize(595, 842);
    // The page block follows this box: 842 x 1.6 = 1347.2 and 595 x 1.6 = 952. The style rule
    // keeps the size learned for the run.
    page.setPageBox(842, 595);
    showLetters(&page, "Helvetica", 100, 92, 12, "Hi");
    page.buildMarkup();
    page.writePage(doc.out(), true, 1.6, true);
    EXPECT_NE(doc.contents().find("<div class=\"pg\"></div>\n"
                                  "<div style=\"position:relative;width:1347px;height:952px\">\n"),
              std::string::npos)
        << doc.contents();
    EXPECT_NE(
        doc.contents().find(".pg{position:absolute;top:0px;left:0px;height:1482;width:1047;}"),
        std::string::npos);
}

TEST(PageDocument, CssPositionsNeedTheComplexLayout) {
    ScratchDocument doc;
    PageText page;
    showLetters(&page, "Helvetica", 100, 92, 12, "Hi");
    page.buildMarkup();
    // With the simple layout the positioning flag has no effect, and the text comes out as a plain
    // line.
    page.writePage(doc.out(), false, 1.6, true);
    EXPECT_EQ(doc.contents(), "Hi<br>\n");
}

TEST(PageDocument, ComplexPageBeforeAnyTextHasAnEmptyPageBox) {
    ScratchDocument doc;
    PageText page;
    // No size was learned and no font used, so the measures are zero and no font rules are
    // written.
    page.writePage(doc.out(), true, 1.6);
    EXPECT_NE(doc.contents().find(".pg{position:absolute;top:0px;left:0px;height:0;width:0;}\n\n"
                                  "-->\n"),
              std::string::npos);
}

TEST(HtmlFile, LostWritesAreReportedOnce) {
    HtmlFile full;
    // On Linux this device opens normally but fails writes as if the disk were full.
    ASSERT_TRUE(full.open("/dev/full", "wb"));
    testing::internal::CaptureStderr();
    std::string big(70000, 'x');
    full.write(big.c_str(), static_cast<int>(big.size()));
    // A second failing write and the close give further chances to report; the exact match on the
    // error text allows one message, while close still returns false.
    full.write(big.c_str(), static_cast<int>(big.size()));
    EXPECT_FALSE(full.close());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(full.hasFailed());
    EXPECT_EQ(err, "Error: Couldn't write file '/dev/full'\n");
}

TEST(HtmlFile, PiecesAreWrittenWholeByLength) {
    ScratchDocument doc;
    // A zero byte sits in the middle, so either overload would lose the last byte if it measured
    // the text as a C string.
    doc.out()->write("a\0b", 3);
    ByteString piece("c\0d", 3);
    doc.out()->write(&piece);
    EXPECT_EQ(doc.contents(), std::string("a\0bc\0d", 6));
}

TEST(PageDocument, MeasuresBeyondTheIntRangeAreHeldAtItsEnds) {
    ScratchDocument doc;
    PageText page;
    // Converting a double outside the int range, or a NaN, to int is undefined in C++, so the
    // value has to be limited first. Here 1e300 becomes the largest int, -1e300 the smallest and
    // NaN becomes 0.
    page.learnPageSize(1e300, std::nan(""));
    ByteString name("Times-Roman");
    page.beginFragmentAt(1e300, 1e300, &name, 0, 0, 0, false);
    page.addGlyph(-1e300, 6, "a");
    page.endFragment();
    page.beginFragmentAt(std::nan(""), std::nan(""), &name, 0, 0, 0, false);
    page.addGlyph(std::nan(""), std::nan(""), "b");
    page.endFragment();
    page.buildMarkup();
    page.mergeFragments();
    page.writePage(doc.out(), true, 1.6);
    std::string written = doc.contents();
    EXPECT_NE(written.find("height:0;width:2147483647;"), std::string::npos) << written;
    EXPECT_NE(written.find("<layer top=2147483647 left=-2147483648>"), std::string::npos) << written;
    EXPECT_NE(written.find("<layer top=0 left=0>"), std::string::npos) << written;
}
