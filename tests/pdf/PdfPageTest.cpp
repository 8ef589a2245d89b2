/*
 * Checks how a page is built from dictionary text and how it drives an output device. MadePage
 * parses the text, constructs page 3 on it and keeps what the constructor printed to stderr, so
 * that tests can compare validity and exact messages. Rendering goes to a RecordingDevice, whose
 * calls are compared as one string, so their order counts too.
 */
#include "pdf/PdfPage.h"

#include "pdf/InheritableAttributes.h"
#include "pdf/PdfDict.h"
#include "support/PdfBytes.h"
#include "support/RecordingDevice.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// dict is parsed in the initialiser, before the body starts to capture stderr, so messages holds
// what building the page printed and nothing from parsing.
struct MadePage {
    explicit MadePage(const std::string& text) : dict(parsedObject(text)) {
        SettingsGuard loud(false);
        testing::internal::CaptureStderr();
        page =
            new PdfPage(3, dict.dictValue(), new InheritableAttributes(nullptr, dict.dictValue()));
        messages = testing::internal::GetCapturedStderr();
    }
    ~MadePage() {
        // The page was built on the dictionary inside dict, so it goes first, while that
        // dictionary still exists.
        delete page;
        dict.clear();
    }
    PdfObject dict;
    PdfPage* page;
    std::string messages;
};

} // namespace

// Annots is checked before Contents, and a wrong Annots ends the checks: with an integer and a
// string, only the annotations are reported. An explicit null passes like a missing entry.
TEST(PdfPage, EntryKinds) {
    struct Row {
        const char* name;
        const char* dict;
        bool valid;
        const char* message;
    } rows[] = {
        {"nothing", "<< /Type /Page >>", true, ""},
        {"references", "<< /Annots 4 0 R /Contents 5 0 R >>", true, ""},
        {"arrays", "<< /Annots [] /Contents [5 0 R 6 0 R] >>", true, ""},
        {"explicit null", "<< /Annots null /Contents null >>", true, ""},
        {"annotations dictionary", "<< /Annots << /A 1 >> >>", false,
         "Error: Page annotations object (page 3) is wrong type (dictionary)\n"},
        {"contents integer", "<< /Contents 7 >>", false,
         "Error: Page contents object (page 3) is wrong type (integer)\n"},
        {"both wrong: only annotations reported", "<< /Annots 1 /Contents (x) >>", false,
         "Error: Page annotations object (page 3) is wrong type (integer)\n"},
        {"contents stream-less dictionary", "<< /Contents << >> >>", false,
         "Error: Page contents object (page 3) is wrong type (dictionary)\n"},
    };
    for (const Row& row : rows) {
        MadePage p(row.dict);
        EXPECT_EQ(p.page->isValid(), row.valid) << row.name;
        EXPECT_EQ(p.messages, row.message) << row.name;
        EXPECT_EQ(p.page->getNumber(), 3) << row.name;
    }
}

TEST(PdfPage, AnnotationsAreKeptUnresolved) {
    MadePage p("<< /Annots 4 0 R >>");
    PdfObject contents;
    // The page has no Contents entry, so rawContents must store a null object.
    p.page->rawContents(&contents);
    EXPECT_TRUE(contents.isNull());
    contents.clear();
}

TEST(PdfPage, RenderTellsTheDeviceThatThePageBeginsAndEnds) {
    const char* setUp = "usesTopDownCoordinates, beginPage 3, setDefaultMatrix, refreshAll, "
                        "lineDashChanged, flatnessChanged, lineJoinChanged, lineCapChanged, "
                        "miterLimitChanged, lineWidthChanged, fillColorChanged, "
                        "strokeColorChanged, fontChanged";
    // Tag 0 lets finishPage follow deviceTag, 1234 does not. The box from x 10 to 602 adds
    // clipPath; the one from 10 to 10 has no width and adds nothing.
    struct Row {
        const char* name;
        const char* dict;
        int tag;
        std::string calls;
    } rows[] = {
        {"page loop finishes", "<< >>", 1234, std::string(setUp) + ", deviceTag"},
        {"interpreter finishes", "<< >>", 0, std::string(setUp) + ", deviceTag, finishPage"},
        {"crop box clips", "<< /CropBox [10 10 602 782] >>", 1234,
         std::string(setUp) + ", clipPath, deviceTag"},
        {"empty crop box does not", "<< /CropBox [10 10 10 782] >>", 1234,
         std::string(setUp) + ", deviceTag"},
    };
    for (const Row& row : rows) {
        MadePage p(row.dict);
        RecordingDevice dev(row.tag);
        p.page->render(&dev, 72, 0);
        EXPECT_EQ(dev.sequence(), row.calls) << row.name;
    }
}
