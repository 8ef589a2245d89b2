/*
 * Checks how ImageFiles copies a JPEG out of a content stream and how Image sizes its tag. For the
 * copy, the bytes go through a file, a stream and a SubStream into a scratch document, and the
 * test compares both the copy and what the content stream still holds. The image scale is shared
 * by all images, so each tag test sets it first.
 */
#include "html/ImageFiles.h"

#include "HtmlTestFiles.h"
#include "html/Image.h"
#include "pdf/PdfObject.h"
#include "stream/SubStream.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the JPEG data at the start of bytes as an inline image's data, up
// to its end; returns the copy and what the content holds behind it.
std::pair<std::string, std::string> copiedInline(const std::string& bytes) {
    FILE* f = fileWithBytes(bytes);
    FileStream* content = fileRegion(f, 0, -1);
    content->restart();
    PdfObject none;
    none.setNull();
    // data reads through content, so the copy moves content along, and what is left there shows
    // exactly where the copy stopped.
    SubStream data(content, &none);
    ScratchDocument doc;
    ImageFiles::copyJpeg(doc.out(), &data, true);
    std::pair<std::string, std::string> result(doc.contents(), readAll(content));
    delete content;
    fclose(f);
    return result;
}

TEST(ImageFiles, InlineJpegEndsAtItsEndOfImageMarker) {
    const std::string soi = "\xff\xd8";
    const std::string sos = std::string("\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 10);
    struct Row {
        const char* name;
        std::string jpeg;
    } rows[] = {
        {"segments and coded data", soi + sos +
                                        std::string("ab\xff\x00"
                                                    "cd\xff\xd9",
                                                    8)},
        {"end marker inside a comment", soi +
                                            std::string("\xff\xfe\x00\x06"
                                                        "\xff\xd9"
                                                        "EI",
                                                        8) +
                                            sos + "x\xff\xd9"},
        {"restart markers and fill bytes", soi + sos +
                                               "a\xff\xd0"
                                               "b\xff\xff\xff\xd1"
                                               "c\xff\xd9"},
        {"two scans", soi + sos + "a" + sos + "b\xff\xd9"},
    };
    // The end must be found by following the segments. In the comment row the length 6 covers its
    // own two bytes and the four bytes FF D9 E I, so neither that end marker nor that EI counts.
    // In coded data FF 00 is data, and restart markers do not end the scan.
    for (const Row& row : rows) {
        std::pair<std::string, std::string> r = copiedInline(row.jpeg + "\nEI Q");
        EXPECT_EQ(r.first, row.jpeg) << row.name;
        EXPECT_EQ(r.second, "\nEI Q") << row.name;
    }
}

TEST(ImageFiles, JpegCutShortIsCopiedToItsEnd) {
    // The inputs stop after a bare FF, inside a segment's length, and inside a segment that claims
    // 16 bytes but has only 2 behind its length.
    const std::string cut[] = {std::string("\xff\xd8\xff", 3),
                               std::string("\xff\xd8\xff\xe0\x00", 5),
                               std::string("\xff\xd8\xff\xe0\x00\x10"
                                           "ab",
                                           8)};
    for (const std::string& jpeg : cut)
        EXPECT_EQ(copiedInline(jpeg).first, jpeg);
}

TEST(Image, TagSizesAreOneLessThanTheScaledBox) {
    Image::setImageScale(1.6);
    ByteString name("doc-3_6.jpg");
    Image image(&name, 100, 50, 7, 9);
    Image copy;
    copy = image;
    EXPECT_EQ(takeText(copy.imageTag()), "<img width=159 height=79 src=\"doc-3_6.jpg\">");
    EXPECT_EQ(copy.getX(), 7);
    EXPECT_EQ(copy.getY(), 9);
    // image was built under 1.6 but keeps its unscaled size, so its copy now gives 100 - 1 = 99.
    Image::setImageScale(1.0);
    EXPECT_EQ(takeText(Image(image).imageTag()), "<img width=99 height=49 src=\"doc-3_6.jpg\">");
    Image::setImageScale(1.6);
}

// An image that the matrix shrinks below half a unit still gets sizes a
// browser takes as sizes.
TEST(Image, TagSizesOfTinyImagesAreZero) {
    Image::setImageScale(1.6);
    ByteString name("doc-1_1.jpg");
    // The scaled size is rounded before one is taken off: 1 gives 1.6, then 2, then 1, and 2 gives
    // 3.2, then 3, then 2. Size 0 would give -1 and is held at 0.
    struct Row {
        int width, height;
        const char* tag;
    } rows[] = {
        {0, 0, "<img width=0 height=0 src=\"doc-1_1.jpg\">"},
        {1, 0, "<img width=1 height=0 src=\"doc-1_1.jpg\">"},
        {0, 2, "<img width=0 height=2 src=\"doc-1_1.jpg\">"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(takeText(Image(&name, row.width, row.height, 0, 0).imageTag()), row.tag)
            << row.width << " x " << row.height;
}

} // namespace
