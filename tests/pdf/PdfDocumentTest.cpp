/*
 * Opens whole documents from generated file data and watches what rendering does to a device.
 * OpenedDocument keeps the messages of opening, and RecordingDevice logs the calls it receives,
 * which the tests filter down to the ones they are about. Covered are failed opening, the order of
 * calls per page, page slots without a page, and the place of links within a page. Messages of
 * rendering have to be captured separately, after the document is open.
 */
#include "pdf/PdfDocument.h"

#include "pdf/DocCatalog.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/RecordingDevice.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Objects are numbered from 1 in the order given: catalog 1, page tree 2, pages 3 to 5. The extra
// entries go to object 4, the second page.
std::string threePages(const std::string& secondPageEntries = "") {
    return classicFile({"<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                        "<< /Type /Page >>", "<< /Type /Page " + secondPageEntries + " >>",
                        "<< /Type /Page >>"});
}

} // namespace

TEST(PdfDocument, OpensAndCountsPages) {
    OpenedDocument d(threePages());
    EXPECT_EQ(d.messages, "");
    ASSERT_TRUE(d.document->isValid());
    EXPECT_EQ(d.document->pageCount(), 3);
}

TEST(PdfDocument, OpeningFailures) {
    struct Row {
        const char* name;
        std::string data;
        // Only the end of the output is compared, so a row may leave out messages that came
        // earlier.
        std::string tail;
    } rows[] = {
        {"no table", "%PDF-1.3\n1 0 obj\n1\nendobj\n",
         "Error: Couldn't find trailer dictionary\nError: Couldn't read xref table\n"},
        {"bad catalog", classicFile({"<< /Type /Pages >>"}),
         "Error: Catalog object is wrong type (dictionary)\nError: Couldn't read page catalog\n"},
        {"encrypted", classicFile({"1"}, "/Encrypt << /V 1 >>"),
         "Error: * export controls on cryptography software.\n"
         "Error: Couldn't read xref table\n"},
    };
    for (const Row& row : rows) {
        OpenedDocument d(row.data);
        EXPECT_FALSE(d.document->isValid()) << row.name;
        // Guards the subtraction below: with less output than expected, the unsigned difference
        // would wrap around.
        ASSERT_GE(d.messages.size(), row.tail.size()) << row.name << d.messages;
        EXPECT_EQ(d.messages.substr(d.messages.size() - row.tail.size()), row.tail) << row.name;
        EXPECT_EQ(d.document->pageCount(), 0) << row.name;
        RecordingDevice dev;
        // Rendering a document that failed to open must be harmless: page 1 is asked for and the
        // device gets no call at all.
        d.document->renderPages(&dev, 1, 1, 72, 0);
        EXPECT_EQ(dev.sequence(), "") << row.name;
    }
}

TEST(PdfDocument, PageLoopCallingOrder) {
    struct Row {
        const char* name;
        // Decides how often a page is finished: a device with tag 1234 gets one finishPage per
        // page, another gets two.
        int tag;
        int first, last;
        const char* calls;
    } rows[] = {
        {"page loop finishes each page once", 1234, 1, 3,
         "beginPage 1, setDefaultMatrix, refreshAll, deviceTag, finishPage, "
         "beginPage 2, setDefaultMatrix, refreshAll, clipPath, deviceTag, finishPage, "
         "beginPage 3, setDefaultMatrix, refreshAll, deviceTag, finishPage"},
        {"other devices finish twice", 0, 2, 3,
         "beginPage 2, setDefaultMatrix, refreshAll, clipPath, deviceTag, finishPage, "
         "finishPage, beginPage 3, setDefaultMatrix, refreshAll, deviceTag, finishPage, "
         "finishPage"},
    };
    for (const Row& row : rows) {
        // The crop box is on the second page only, and so is clipPath in the expected calls.
        OpenedDocument d(threePages("/CropBox [0 0 100 100]"));
        RecordingDevice dev(row.tag);
        d.document->renderPages(&dev, row.first, row.last, 72, 0);
        // addLink is in the filter although no page has links, so an unexpected one would show.
        EXPECT_EQ(dev.only({"beginPage", "setDefaultMatrix", "refreshAll", "clipPath", "deviceTag",
                            "addLink", "finishPage"}),
                  row.calls)
            << row.name;
    }
}

TEST(PdfDocument, EmptySlotsAreNotRendered) {
    // /Count promises three pages but there is one kid. The count is believed, and slots 2 and 3
    // are passed over without even a beginPage.
    OpenedDocument d(
        classicFile({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R] /Count 3 >>", "<< /Type /Page >>"}));
    ASSERT_TRUE(d.document->isValid());
    EXPECT_EQ(d.document->pageCount(), 3);
    RecordingDevice dev(1234);
    d.document->renderPages(&dev, 1, 3, 72, 0);
    EXPECT_EQ(dev.only({"beginPage", "finishPage"}), "beginPage 1, finishPage");
}

TEST(PdfDocument, MissingFile) {
    SettingsGuard loud(false);
    testing::internal::CaptureStderr();
    PdfDocument d(new ByteString("/nonexistent/Doc.PDF"));
    // The path is quoted as it was given, with its case unchanged.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Couldn't open file '/nonexistent/Doc.PDF'\n");
    EXPECT_FALSE(d.isValid());
}

// Each page's links are read before its content, so their messages come
// first, and handed over after it, just before the page ends.
TEST(PdfDocument, LinksFollowTheContentOfTheirPage) {
    // The left edge serves as the link's mark in the recorded calls. It has to stay below 100, or
    // sorting the corners would put 100 in its place.
    const char* link = "<< /Subtype /Link /Rect [%d 0 100 1] /Dest /D >>";
    auto linkAt = [link](int x) {
        char text[80];
        snprintf(text, sizeof text, link, x);
        return std::string(text);
    };
    // The annotations come in three forms: an array in the page, an array of its own (object 6),
    // and a reference inside an array (object 8). Object 7 is content made of an unknown operator,
    // so that it leaves a message.
    OpenedDocument d(classicFile({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Annots [" + linkAt(10) + "] >>",
        "<< /Type /Page /Annots 6 0 R /Contents 7 0 R >>",
        "<< /Type /Page /Annots [" + linkAt(30) + " 8 0 R " + linkAt(31) + "] >>",
        "[" + linkAt(20) + " << /Subtype /Link /Rect 5 >> " + linkAt(21) + "]",
        "<< /Length 2 >>\nstream\nxx\nendstream",
        "<< /Subtype /Link /Rect [32 0 100 1] /A << /S /Named /N /Next >> >>",
    }));
    ASSERT_TRUE(d.document->isValid());
    RecordingDevice dev(1234);
    SettingsGuard loud(false);
    // Started after opening, so that just the messages of rendering are collected.
    testing::internal::CaptureStderr();
    d.document->renderPages(&dev, 2, 3, 72, 0);
    std::string messages = testing::internal::GetCapturedStderr();
    // Links follow the order of their array, with the referenced 32 between 30 and 31. The one
    // with the bad rectangle is missing, and link 10 belongs to page 1, which is not rendered.
    EXPECT_EQ(dev.only({"beginPage", "addLink", "finishPage"}),
              "beginPage 2, addLink 20, addLink 21, finishPage, beginPage 3, addLink 30, "
              "addLink 32, addLink 31, finishPage");
    // Both messages come from page 2. The annotation's being first shows that links are read
    // before the content is run.
    EXPECT_EQ(messages,
              "Error: Annotation rectangle is wrong type\nError: Unknown operator 'xx'\n");
}
