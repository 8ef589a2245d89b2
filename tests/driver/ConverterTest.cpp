/*
 * Tests the converter's steps between the command line and the conversion: the usage text, storing
 * an option, deriving the output name, and bringing settings into a consistent state. The
 * functions that adjust settings take a pointer, so their tests fill a local Settings, make one
 * call and compare the fields. Only the extension test goes through the global settings and the
 * real option table, and it puts the settings back afterwards.
 */
#include "driver/Converter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(Converter, UsageText) {
    testing::internal::CaptureStderr();
    writeVersionAndUsage();
    // Compares the complete text, so adding an option or rewording its description means changing
    // this string too. The colons line up 9 characters after the longest option name, here
    // -xrefstreams, which leaves just enough room for " <string>".
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skrivel version 0.22\n"
              "Usage: skrivel [options] <PDF-file> [<html-file>]\n"
              "  -f <int>             : first page to convert\n"
              "  -l <int>             : last page to convert\n"
              "  -q                   : don't print any messages or errors\n"
              "  -h                   : print usage information\n"
              "  -help                : print usage information\n"
              "  -p                   : exchange .pdf links by .html\n"
              "  -c                   : generate complex document\n"
              "  -css                 : position the complex layout with CSS\n"
              "  -i                   : ignore images\n"
              "  -noframes            : generate no frames\n"
              "  -stdout              : use standard output\n"
              "  -ext <string>        : set extension for images (in the Html-file) (default png)\n"
              "  -decrypt             : open encrypted documents whose user password is empty\n"
              "  -xrefstreams         : read cross-reference and object streams\n"
              "  -unicode             : read Type 0 fonts and ToUnicode maps\n"
              "  -png                 : write images other than JPEG as PNG files\n");
}

TEST(Converter, ExtensionFillsTheFieldBehindTheDot) {
    // The option table writes to the global settings, so they are saved here and restored at the
    // end, to keep later tests from seeing the changed extension.
    Settings saved = settings;
    // Arrays and not literals, because argv holds pointers to writable characters.
    char a0[] = "skrivel", a1[] = "-ext", a2[] = "jpeg";
    char* argv[] = {a0, a1, a2, nullptr};
    int argc = 3;
    EXPECT_TRUE(parseOptions(optionTable, &argc, argv));
    // The option's text lands after the dot that the field already holds, and is cut to three
    // characters: "jpeg" becomes ".jpe".
    EXPECT_STREQ(settings.imageExtension, ".jpe");
    settings = saved;
}

// A given html name decides alone; the PDF name counts only when html is null. An ending is
// dropped if it is all lower or all upper case, so "report.Pdf" and "x.Html" stay whole. The dot
// belongs to the ending: "pdf" and "html" are kept, while ".pdf" leaves an empty base. Directories
// are preserved.
TEST(Converter, OutputBase) {
    struct Row {
        const char* pdf;
        const char* html;
        const char* base;
    } rows[] = {
        {"report.pdf", nullptr, "report"},     {"report.PDF", nullptr, "report"},
        {"report.Pdf", nullptr, "report.Pdf"}, {".pdf", nullptr, ""},
        {"pdf", nullptr, "pdf"},               {"dir/a.pdf", nullptr, "dir/a"},
        {"a.pdf", "x.html", "x"},              {"a.pdf", "x.HTML", "x"},
        {"a.pdf", "x.htm", "x.htm"},           {"a.pdf", "a", "a"},
        {"a.pdf", "x.Html", "x.Html"},         {"a.pdf", "out/x.html", "out/x"},
        {"a.pdf", "html", "html"},
    };
    for (const Row& row : rows) {
        // The result belongs to the caller, hence the unique_ptr.
        std::unique_ptr<ByteString> base(deriveOutputBase(row.pdf, row.html));
        // html may be null, which must not be streamed as a C string.
        EXPECT_STREQ(base->cString(), row.base) << row.pdf << " " << (row.html ? row.html : "");
    }
}

// The scale is held within 0.5 to 2.0, both ends included: 2.5 comes down to 2.0, and -3 goes up
// to 0.5.
TEST(Converter, ScaleClamp) {
    struct Row {
        double in, out;
    } rows[] = {{1.6, 1.6}, {2.5, 2.0}, {0.1, 0.5}, {2.0, 2.0}, {0.5, 0.5}, {-3, 0.5}};
    for (const Row& row : rows) {
        Settings s;
        s.scale = row.in;
        clampScale(&s);
        EXPECT_DOUBLE_EQ(s.scale, row.out) << row.in;
    }
}

// The rows imply an order of precedence. CSS positions switch the complex layout on, the complex
// layout clears noframes and stdout, and only without it does stdout switch noframes on. With css,
// noframes and stdout all set, the result is therefore 1, 0, 0.
TEST(Converter, ModeReconciliation) {
    struct Row {
        const char* name;
        int complexIn, noFramesIn, stdoutIn, cssIn;
        int complexOut, noFramesOut, stdoutOut;
    } rows[] = {
        {"defaults", 0, 0, 0, 0, 0, 0, 0},
        {"complex with stdout keeps frames", 1, 0, 1, 0, 1, 0, 0},
        {"complex clears noframes", 1, 1, 0, 0, 1, 0, 0},
        {"stdout alone has no frames", 0, 0, 1, 0, 0, 1, 1},
        {"noframes alone", 0, 1, 0, 0, 0, 1, 0},
        {"all three", 1, 1, 1, 0, 1, 0, 0},
        {"css implies complex", 0, 0, 0, 1, 1, 0, 0},
        {"css wins over stdout and noframes", 0, 1, 1, 1, 1, 0, 0},
    };
    for (const Row& row : rows) {
        Settings s;
        s.complexLayout = row.complexIn;
        s.noFrames = row.noFramesIn;
        s.useStdout = row.stdoutIn;
        s.cssPositions = row.cssIn;
        reconcileModes(&s);
        EXPECT_EQ(s.complexLayout, row.complexOut) << row.name;
        EXPECT_EQ(s.noFrames, row.noFramesOut) << row.name;
        EXPECT_EQ(s.useStdout, row.stdoutOut) << row.name;
        // The CSS setting drives the others and is itself left as it was.
        EXPECT_EQ(s.cssPositions, row.cssIn) << row.name;
    }
}

// PNG images go with every layout; CSS positions bring them along.
TEST(Converter, ModeReconciliationOfPngImages) {
    // The implication runs one way: css turns png on, but png turns on neither css's complex
    // layout nor anything else checked here, and the complex layout alone does not bring png.
    struct Row {
        const char* name;
        int complexIn, stdoutIn, cssIn, pngIn;
        int complexOut, pngOut;
    } rows[] = {
        {"png alone keeps the simple layout", 0, 0, 0, 1, 0, 1},
        {"png with stdout", 0, 1, 0, 1, 0, 1},
        {"png with complex", 1, 0, 0, 1, 1, 1},
        {"css implies png", 0, 0, 1, 0, 1, 1},
        {"complex alone has none", 1, 0, 0, 0, 1, 0},
    };
    for (const Row& row : rows) {
        Settings s;
        s.complexLayout = row.complexIn;
        s.useStdout = row.stdoutIn;
        s.cssPositions = row.cssIn;
        s.pngImages = row.pngIn;
        reconcileModes(&s);
        EXPECT_EQ(s.complexLayout, row.complexOut) << row.name;
        EXPECT_EQ(s.pngImages, row.pngOut) << row.name;
    }
}

// A first page below 1 becomes 1; a last page below 1 or beyond the document becomes the page
// count. The two are not compared with each other, so 5 to 3 stays as it is, and a first page of
// 20 in a 12-page document is kept, giving 20 to 12. With no pages the result is 1 to 0. Callers
// must expect first to be greater than last.
TEST(Converter, PageRangeClamp) {
    struct Row {
        int first, last, pages;
        int firstOut, lastOut;
    } rows[] = {
        {0, 0, 12, 1, 12}, {1, 99, 12, 1, 12}, {5, 3, 12, 5, 3},  {-7, -1, 12, 1, 12},
        {3, 12, 12, 3, 12}, {1, 0, 0, 1, 0},   {20, 0, 12, 20, 12},
    };
    for (const Row& row : rows) {
        Settings s;
        s.firstPage = row.first;
        s.lastPage = row.last;
        clampPageRange(&s, row.pages);
        EXPECT_EQ(s.firstPage, row.firstOut) << row.first << " " << row.last;
        EXPECT_EQ(s.lastPage, row.lastOut) << row.first << " " << row.last;
    }
}
