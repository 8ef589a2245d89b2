/*
 * Drives HtmlOutputDev through whole runs in a scratch directory and compares the files and
 * messages it leaves. A run goes from the constructor, which opens documents, through beginPage
 * and finishPage for each page to finishOutput. The settings, changed before the device is built,
 * choose between frames, one document for each page, and a single document. The later tests also
 * show text through a GraphicsState and look at the fragments while the page is still open.
 */
#include "html/HtmlOutputDev.h"
#include "HtmlTestFiles.h"
#include "base/Settings.h"
#include "content/GraphicsState.h"
#include "fonts/FontInfo.h"
#include "html/PageText.h"
#include "html/StatusStream.h"
#include "pdf/PdfObject.h"
#include "support/PdfBytes.h"
#include "support/ScratchDirectory.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// A scratch directory for one test, with the settings restored afterwards.
class DeviceTest : public testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list: the directory
    // must exist before dir takes its path, and dir must be set before base is built from it.
    DeviceTest() : scratch("html-device"), dir(scratch.path()), base(dir + "/report") {}
    void TearDown() override { StatusStream::setDocumentOnStdout(false); }

    // Converts empty pages first..last and returns what went to stdout.
    std::string convert(int first, int last) {
        testing::internal::CaptureStdout();
        HtmlOutputDev* device = new HtmlOutputDev(base.c_str());
        EXPECT_TRUE(device->isReady());
        for (int n = first; n <= last; ++n) {
            // Without a state the page has no size, hence the height and width of 0 in the complex
            // layout's documents.
            device->beginPage(n, nullptr);
            device->finishPage();
        }
        device->finishOutput();
        EXPECT_FALSE(device->hasWriteFailure());
        delete device;
        return testing::internal::GetCapturedStdout();
    }

    SettingsGuard savedSettings;
    ScratchDirectory scratch;
    std::string dir;
    std::string base;
};
} // namespace

TEST_F(DeviceTest, FramesLayoutFromPageThree) {
    std::string out = convert(3, 4);
    // Status lines count the converted pages from 1, while links, anchors and headings carry the
    // page numbers 3 and 4.
    EXPECT_EQ(out, "Page-1\nPage-2\n");
    EXPECT_EQ(readWholeFile(base + ".html"),
              "<html>\n<head>\n<title>\n</title>\n<frameset border=3 frameborder=\"yes\" "
              "framespacing=2 cols=\" 130,* \">\n<frame name=\"links\" src=\"report_ind.html\" "
              "target=\"rechts\">\n<frame name=\"rechts\"\n src=\"reports.html\">\n</frameset>\n"
              "</html>\n");
    EXPECT_EQ(readWholeFile(base + "_ind.html"),
              "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#A0A0A0 vlink=blue "
              "link=blue><a href=\"reports.html#3\" target=\"rechts\" >Page 3</a>\n<BR>"
              "<a href=\"reports.html#4\" target=\"rechts\" >Page 4</a>\n<BR></body></html>\n");
    // Each page adds a break, an anchor named by its number, a heading and two more breaks. The
    // anchors must match the fragments, such as #3, that the index links to.
    EXPECT_EQ(readWholeFile(base + "s.html"),
              "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#FFFFFF vlink=blue "
              "link=blue>\n<br>\n<a name=3><b>Page 3</b></a><br><br><br>\n<a name=4><b>Page "
              "4</b></a><br><br></body>\n</html>\n");
    EXPECT_EQ(readWholeFile(dir + "/images.log"), "");
}

TEST_F(DeviceTest, ComplexLayoutHasADocumentPerPage) {
    settings.complexLayout = 1;
    convert(2, 3);
    EXPECT_NE(readWholeFile(base + ".html").find(" src=\"report-1.html\">"), std::string::npos);
    // A link here opens the page's own document instead of an anchor in a joint one.
    EXPECT_EQ(readWholeFile(base + "_ind.html"),
              "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#A0A0A0 vlink=blue "
              "link=blue><a href=\"report-2.html\" target=\"rechts\" >Page 2</a>\n<BR>"
              "<a href=\"report-3.html\" target=\"rechts\" >Page 3</a>\n<BR></body></html>\n");
    // One expected text serves both pages, since the document of an empty page carries no page
    // number.
    const char* page =
        "<html>\n<head>\n<title></title>\n<style type=\"text/css\">\n<!--\n"
        ".pg{position:absolute;top:0px;left:0px;height:0;width:0;}\n\n-->\n</style>\n"
        "</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n<div class=\"pg\"></div>\n"
        "</body>\n</html>\n";
    EXPECT_EQ(readWholeFile(base + "-2.html"), page);
    EXPECT_EQ(readWholeFile(base + "-3.html"), page);
    EXPECT_FALSE(fileExists(base + "s.html"));
}

TEST_F(DeviceTest, NoFramesWritesOneDocument) {
    settings.noFrames = 1;
    convert(1, 1);
    EXPECT_EQ(readWholeFile(base + ".html"),
              "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#FFFFFF vlink=blue "
              "link=blue>\n<br>\n<a name=1><b>Page 1</b></a><br><br></body>\n</html>\n");
    EXPECT_FALSE(fileExists(base + "_ind.html"));
    EXPECT_TRUE(fileExists(dir + "/images.log"));
}

TEST_F(DeviceTest, NothingConvertedStillFinishesTheDocuments) {
    // With first above last no page is converted. The index must still get its closing tags, and
    // the content document must not appear.
    convert(5, 3);
    EXPECT_EQ(readWholeFile(base + "_ind.html"),
              "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#A0A0A0 vlink=blue "
              "link=blue></body></html>\n");
    EXPECT_FALSE(fileExists(base + "s.html"));
}

TEST_F(DeviceTest, MissingDirectoryMakesTheDeviceUnready) {
    base = dir + "/nowhere/report";
    testing::internal::CaptureStderr();
    HtmlOutputDev* device = new HtmlOutputDev(base.c_str());
    EXPECT_FALSE(device->isReady());
    // An unready device must stand being deleted without any page calls or finishOutput.
    delete device;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Couldn't open html file '" + base + ".html'\n");
}

TEST_F(DeviceTest, MissingDirectoryWithoutFramesNamesTheImageLog) {
    settings.noFrames = 1;
    base = dir + "/nowhere/report";
    testing::internal::CaptureStderr();
    HtmlOutputDev* device = new HtmlOutputDev(base.c_str());
    EXPECT_FALSE(device->isReady());
    delete device;
    // The exact comparison allows a single message, so the HTML document must not be reported as
    // well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Couldn't open file 'images.log'\n");
}

TEST_F(DeviceTest, PageDocumentThatCannotBeCreatedIsAWriteFailure) {
    settings.complexLayout = 1;
    // A directory in the place of the page's document makes opening it for writing fail even for
    // root, whom file permissions would not stop.
    ASSERT_EQ(mkdir((base + "-1.html").c_str(), 0700), 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    HtmlOutputDev* device = new HtmlOutputDev(base.c_str());
    device->beginPage(1, nullptr);
    device->finishPage();
    device->beginPage(2, nullptr);
    device->finishPage();
    device->finishOutput();
    // The failure on page 1 is remembered to the end but does not stop the run: page 2 still gets
    // its document and its status line.
    EXPECT_TRUE(device->hasWriteFailure());
    delete device;
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "Error: Couldn't open HTMLfile '" + base + "-1.html'\n");
    EXPECT_EQ(out, "Page-1\nPage-2\n");
    EXPECT_TRUE(fileExists(base + "-2.html"));
}

TEST_F(DeviceTest, OutputBaseWithoutFileNameEndsTheRun) {
    base = dir + "/";
    // The constructor ends the process, so each call runs in the child process of a death test,
    // and there is no device left to delete.
    EXPECT_EXIT(new HtmlOutputDev(base.c_str()), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(new HtmlOutputDev(""), testing::ExitedWithCode(1), "");
}

namespace {
// Shows a string through the device as the interpreter does: the text
// position moves by each character's advance (6 units, plus the character
// spacing).
void showString(HtmlOutputDev* device, GraphicsState* state, const char* s) {
    device->beginText(state, nullptr);
    for (const char* p = s; *p; ++p) {
        double x = state->getCurX();
        double y = state->getCurY();
        double advance = 6 + state->getCharSpacing();
        // The character is drawn at the position read before advanceText; the next turn of the
        // loop reads the moved position back from the state.
        device->drawCharacter(state, x, y, advance, 0, static_cast<unsigned char>(*p));
        state->advanceText(advance);
    }
    device->endText(state);
}

// The text of the first fragment when s is shown at (100, 700) in font at 12
// points on a page of its own; with dropFont the device is told of a change
// to no font between the two.
std::string firstFragmentText(const std::string& base, FontInfo* font, const char* s,
                              bool dropFont) {
    testing::internal::CaptureStdout();
    HtmlOutputDev* device = new HtmlOutputDev(base.c_str());
    // The page is 612 by 792 with its y axis turned: a baseline at 700 comes out at 792 - 700 = 92
    // on the device.
    GraphicsState state(72, 0, 0, 612, 792, 0, true);
    device->beginPage(1, &state);
    state.setFont(font, 12);
    device->fontChanged(&state);
    if (dropFont)
        device->fontChanged(nullptr);
    state.moveTextLine(100, 700);
    showString(device, &state, s);
    // The fragment belongs to the device's page, so its text is copied before the page is finished
    // and the device deleted.
    const TextFragment* f = device->getPageText()->firstFragment();
    std::string text = f ? std::string(f->getText()->cString(), f->getLength()) : "";
    device->finishPage();
    delete device;
    testing::internal::GetCapturedStdout();
    return text;
}
} // namespace

TEST_F(DeviceTest, CharactersFromTheStateBecomeFragments) {
    settings.complexLayout = 1;
    testing::internal::CaptureStdout();
    HtmlOutputDev* device = new HtmlOutputDev(base.c_str());
    GraphicsState state(72, 0, 0, 612, 792, 0, true);
    device->beginPage(1, &state);
    state.setFont(nullptr, 12);
    state.moveTextLine(100, 700);
    showString(device, &state, "ab");
    // Each string begins a fragment. The edges hold the advance without the
    // character spacing: with a spacing of 1, d's right edge is 125 and a
    // gap of 1 (below a tenth of the height, 1.56) stays inside the string.
    state.setCharSpacing(1);
    showString(device, &state, "cd");
    const PageText* page = device->getPageText();
    // The string ab covers 100 to 112, so c starts at 112 and ends at 118. With an advance of 7, d
    // starts at 119 and ends at 125.
    const TextFragment* cd = page->firstFragment()->next;
    std::vector<double> firstBox = {cd->xMin, cd->yMin, cd->charRightAt(1), cd->xMax};
    // With a spacing of 2, f follows e's right edge by 2 and begins a
    // fragment of its own.
    state.setCharSpacing(2);
    showString(device, &state, "ef");
    int count = 0;
    for (const TextFragment* g = page->firstFragment(); g; g = g->next)
        ++count;
    int width = page->getPageWidth();
    int height = page->getPageHeight();
    device->finishPage();
    delete device;
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(firstBox, (std::vector<double>{112, 92 - 11.4, 125, 125}));
    // The four fragments are ab, cd, e and f.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(width, 612);
    EXPECT_EQ(height, 792);
    std::string document = readWholeFile(base + "-1.html");
    // The page numbers fit 792 and 612 times 1.76, rounded to 1394 and 1077. The layer's fit a top
    // of 80.6 and a left of 100 times 1.6, rounded to 129 and 160. The six characters, shown
    // without a font, come out as six blanks.
    EXPECT_NE(document.find("height:1394;width:1077;}"), std::string::npos) << document;
    EXPECT_NE(document.find("<layer top=129 left=160>      \n </layer>\n"), std::string::npos)
        << document;
}

TEST_F(DeviceTest, FontNamesDecideHowGlyphNamesAreRead) {
    // One name that reads only as hexadecimal, C1a, switches the whole font: C41 then gives 0x41,
    // an A, instead of 41, a closing parenthesis. The names in the last row give no text and show
    // as blanks. The first expected text is split because the escape \x1a would otherwise take in
    // the B.
    struct Row {
        const char* label;
        const char* fontDict;
        const char* text;
    } rows[] = {
        {"hexadecimal names",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
         "/Encoding << /Differences [1 /C41 /C1a /C42] >> >>",
         "A\x1a"
         "B"},
        {"decimal names",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
         "/Encoding << /Differences [1 /C41 /C10 /C42] >> >>",
         ")\n*"},
        {"no names at all",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
         "/Encoding << /Differences [1 /uni0041 /g0 /a1234] >> >>",
         "   "},
    };
    for (const Row& row : rows) {
        PdfObject dict = parsedObject(row.fontDict);
        ASSERT_TRUE(dict.isDict()) << row.label;
        FontInfo font("F1", 10, 0, dict.dictValue());
        std::string text = firstFragmentText(base, &font, "\x01\x02\x03", false);
        dict.clear();
        EXPECT_EQ(text, row.text) << row.label;
    }
}

TEST_F(DeviceTest, FontChangedWithoutAFontClearsTheHexFlag) {
    PdfObject dict = parsedObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                  "/Encoding << /Differences [1 /C41 /C1a] >> >>");
    FontInfo font("F1", 10, 0, dict.dictValue());
    // The state keeps its font, so code 1 still finds the name C41. With the flag that C1a had set
    // now cleared, the name reads as decimal 41, a closing parenthesis, and not as 0x41, an A.
    std::string text = firstFragmentText(base, &font, "\x01", true);
    dict.clear();
    EXPECT_EQ(text, ")");
}
