/*
 * Tests what a device inherits when it overrides little: coordinate conversion, refresh
 * notifications, image size arithmetic and the skipping of inline image data. Small devices
 * defined here exercise the inherited methods directly, while RecordingDevice logs calls so that
 * their order can be compared as text. The byte counts tested on their own are also the amounts
 * that inline images must consume from a stream. The last test joins these pieces by rendering a
 * page whose text follows two inline images.
 */
#include "content/OutputDev.h"
#include "content/ColorSpaceInfo.h"
#include "content/ImageColorMap.h"
#include "pdf/PdfDocument.h"
#include "support/ByteFile.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Answers the two questions every device must answer and nothing else.
class PlainDevice : public OutputDev {
public:
    bool usesTopDownCoordinates() override { return true; }
    bool wantsCharacterCalls() override { return true; }
};

// Overrides a single notification, which shows that refreshAll reaches it through virtual
// dispatch. The handler ignores its state argument, so a null state is enough.
class FontOnlyDevice : public PlainDevice {
public:
    int fontChanges = 0;
    void fontChanged(GraphicsState*) override { ++fontChanges; }
};

} // namespace

// The result is the mapped value plus 0.5, cut towards zero. So 10.4 becomes 10.9 and then 10,
// while -10.6 becomes -10.1 and then -10, not -11. Values beyond the int range must be limited to
// INT_MAX or INT_MIN first, because converting them directly is undefined in C++.
TEST(OutputDev, UserToDeviceAddsHalfAndDropsFraction) {
    struct Row {
        const char* name;
        double m[6];
        double ux, uy;
        int dx, dy;
    } rows[] = {
        {"identity up", {1, 0, 0, 1, 0, 0}, 10.6, 10.4, 11, 10},
        {"negative truncates towards zero", {1, 0, 0, 1, 0, 0}, -10.6, -0.4, -10, 0},
        {"exact half", {1, 0, 0, 1, 0, 0}, 2.5, -2.5, 3, -2},
        {"scale and offset", {2, 0, 0, -2, 5, 792}, 1.3, 100, 8, 592},
        {"rotated", {0, 1, 1, 0, 0, 0}, 3.2, 7.7, 8, 3},
        {"beyond int range", {1e30, 0, 0, -1e30, 0, 0}, 1, 1, INT_MAX, INT_MIN},
    };
    for (const Row& row : rows) {
        PlainDevice dev;
        dev.setDefaultMatrix(row.m);
        int dx = 0, dy = 0;
        dev.userToDevice(row.ux, row.uy, &dx, &dy);
        EXPECT_EQ(dx, row.dx) << row.name;
        EXPECT_EQ(dy, row.dy) << row.name;
    }
}

TEST(OutputDev, UserToDeviceOfNotANumberIsZero) {
    PlainDevice dev;
    double nan = std::numeric_limits<double>::quiet_NaN();
    double m[6] = {nan, 0, 0, 1, 0, 0};
    dev.setDefaultMatrix(m);
    // Starting at 7 exposes an output that was never written. Only x depends on the NaN entry; y
    // is still 2.
    int dx = 7, dy = 7;
    dev.userToDevice(1, 2, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 2);
}

TEST(OutputDev, SetDefaultMatrixKeepsTheSixValues) {
    PlainDevice dev;
    // Six different values, so two swapped entries would be noticed.
    double m[6] = {1.5, 2, 3, 4, 5, 6};
    dev.setDefaultMatrix(m);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dev.defaultMatrix()[i], m[i]);
}

TEST(OutputDev, RefreshAllSendsTheNineNotificationsInOrder) {
    // The log begins with the refreshAll call itself, followed by the nine notifications.
    RecordingDevice dev;
    dev.refreshAll(nullptr);
    EXPECT_EQ(dev.sequence(),
              "refreshAll, lineDashChanged, flatnessChanged, lineJoinChanged, lineCapChanged, "
              "miterLimitChanged, lineWidthChanged, fillColorChanged, strokeColorChanged, "
              "fontChanged");
}

TEST(OutputDev, RefreshAllReachesASingleOverrideOnce) {
    FontOnlyDevice dev;
    dev.refreshAll(nullptr);
    EXPECT_EQ(dev.fontChanges, 1);
}

TEST(OutputDev, BaseTagIsNotThePageLoopTag) {
    PlainDevice dev;
    EXPECT_EQ(dev.deviceTag(), 0);
    EXPECT_NE(dev.deviceTag(), OutputDev::pageLoopFinishesTag);
}

// Each row is padded to whole bytes before multiplying by the height. A mask 9 wide needs 2 bytes
// per row, and 3 pixels of 4-bit RGB are 36 bits, so 5 bytes per row and 25 for five rows. Zero or
// negative sizes count as 0. In the last row the colour total exceeds 64 bits and stops at
// LLONG_MAX.
TEST(OutputDev, ImageByteCounts) {
    struct Row {
        const char* name;
        int width, height, components, bits;
        long long mask, color;
    } rows[] = {
        {"one bit row rounds up", 9, 2, 1, 1, 4, 4},
        {"whole bytes", 8, 3, 3, 8, 3, 72},
        {"4-bit rgb", 3, 5, 3, 4, 5, 25},
        {"zero width", 0, 5, 3, 8, 0, 0},
        {"negative height", 4, -1, 1, 8, 0, 0},
        {"negative width", -4, 2, 1, 8, 0, 0},
        {"huge stays positive", INT_MAX, INT_MAX, 4, 16, 576460752034988032LL, LLONG_MAX},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(OutputDev::maskImageByteCount(row.width, row.height), row.mask) << row.name;
        EXPECT_EQ(OutputDev::colorImageByteCount(row.width, row.height, row.components, row.bits),
                  row.color)
            << row.name;
    }
}

// Two limits apply: 2^28 pixels in total and 2^24 samples in a row, both inclusive. 20000 by 13000
// is 260,000,000 pixels and passes. One column beyond 2^14 by 2^14 fails, as does a row of 2^22 +
// 1 pixels with four components. The products must be formed without int overflow for the INT_MAX
// row to be refused.
TEST(OutputDev, PlausibleImageSizes) {
    struct Row {
        const char* name;
        int width, height, components;
        bool plausible;
    } rows[] = {
        {"one sample", 1, 1, 1, true},
        {"a large scan", 20000, 13000, 3, true},
        {"2^28 pixels", 1 << 14, 1 << 14, 4, true},
        {"one pixel more", (1 << 14) + 1, 1 << 14, 1, false},
        {"row of 2^24 samples", 1 << 22, 1, 4, true},
        {"row of more", (1 << 22) + 1, 1, 4, false},
        {"zero width", 0, 5, 1, false},
        {"zero height", 5, 0, 1, false},
        {"negative", -5, 5, 1, false},
        {"overflowing product", INT_MAX, INT_MAX, 4, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OutputDev::isPlausibleImageSize(row.width, row.height, row.components),
                  row.plausible)
            << row.name;
}

// An inline image rewinds the stream and then consumes its data. The 9 by 2 mask takes 4 bytes, a
// to d, leaving e; the 2 by 2 RGB image takes 12, leaving m. Without the inline flag the stream
// stays where it was.
TEST(OutputDev, BaseImageOperationsSkipInlineData) {
    struct Row {
        const char* name;
        bool color;
        int width, height;
        bool inlineImage;
        int next;
    } rows[] = {
        {"mask of 9 by 2", false, 9, 2, true, 'e'},
        {"mask not inline reads nothing", false, 9, 2, false, 'b'},
        {"rgb of 2 by 2", true, 2, 2, true, 'm'},
        {"rgb not inline", true, 2, 2, false, 'b'},
        {"mask longer than the data", false, 800, 800, true, -1},
        {"empty mask", false, 0, 5, true, 'a'},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes("abcdefghijklmnopqrstuvwxyz");
        Stream* str = fileRegion(f, 0, -1);
        // Reading one character first makes the rewind visible: the empty mask leaves a as the
        // next character, while an untouched stream gives b.
        str->getNextChar();
        PlainDevice dev;
        if (row.color) {
            PdfObject noDecode;
            noDecode.setNull();
            // The map supplies the three components and 8 bits from which the number of bytes to
            // skip follows.
            ImageColorMap map(8, &noDecode, new ColorSpaceInfo(ColorSpaceInfo::rgbModel));
            dev.drawColorImage(nullptr, str, row.width, row.height, &map, row.inlineImage);
        } else {
            dev.drawMaskImage(nullptr, str, row.width, row.height, false, row.inlineImage);
        }
        EXPECT_EQ(str->getNextChar(), row.next) << row.name;
        // The stream reads from f, so it goes before the file is closed.
        delete str;
        fclose(f);
    }
}

TEST(OutputDev, PlainDeviceConvertsAWholeDocument) {
    // Inline images are consumed by the base operations, so the text behind
    // them is still shown; a device that wants nothing gets no output.
    std::string content = "BI /W 16 /H 2 /BPC 1 /IM true ID \x01\x02\x03\x04 EI\n"
                          "BI /W 2 /H 2 /BPC 8 /CS /RGB ID 123456789012 EI\n"
                          "BT /F1 12 Tf 72 720 Td (AB) Tj ET";
    // The objects refer to each other by position: the page is 3, its content 4 and the font 5.
    // Keep the order in step with the references. The content length is computed, so the content
    // string can be edited freely.
    std::string data = classicFile(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    OpenedDocument d(data);
    ASSERT_TRUE(d.document->isValid()) << d.messages;

    RecordingDevice recorder(1234);
    // Google Test allows one stderr capture at a time, so each capture is fetched before the next
    // begins.
    testing::internal::CaptureStderr();
    d.document->renderPages(&recorder, 1, 1, 72, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The mask has 4 data bytes and the RGB image 12. Skipping a wrong number would leave the
    // parser inside image data, and the two characters might not arrive.
    EXPECT_EQ(recorder.only({"drawMaskImage", "drawColorImage", "drawCharacter", "finishPage"}),
              "drawMaskImage 16x2 inline, drawColorImage 2x2 inline, drawCharacter A, "
              "drawCharacter B, finishPage");

    // The same page goes through the device with no drawing overrides, where the inherited image
    // operations do the skipping; an empty stderr shows that parsing raised no complaint.
    PlainDevice plain;
    testing::internal::CaptureStderr();
    d.document->renderPages(&plain, 1, 1, 72, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
