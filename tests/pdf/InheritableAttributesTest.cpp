/*
 * Checks how a node's page attributes are settled between its own dictionary, its parent and the
 * defaults. Both dictionaries are written as text; Inherited parses them, builds the parent and
 * then the node on top of it, and the tests read the results back through getters. Boxes and
 * rotation run through tables with a new pair of nodes per row, while resources are looked up key
 * by key. A value of the wrong form counts as absent, so the inherited value or the default stays.
 */
#include "pdf/InheritableAttributes.h"
#include "pdf/PdfDict.h"
#include "support/PdfBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// %g drops trailing zeros, so 842.0 reads "842" while 800.5 stays "800.5", and the tables can
// spell a box as the PDF text does. Four numbers of at most 13 characters each fit the buffer.
std::string boxText(const PageBox& b) {
    char text[96];
    snprintf(text, sizeof text, "%g %g %g %g", b.x1, b.y1, b.x2, b.y2);
    return text;
}

// Attributes of a node under a parent node, both given as dictionary texts
// (the parent may be empty: then the node is the root).
struct Inherited {
    // Members are initialised in their order of declaration: both dictionaries have to be parsed
    // before dictValue() is called on them, and parent has to be set before node is built on it.
    Inherited(const std::string& parentText, const std::string& nodeText)
        : parentDict(parsedObject(parentText.empty() ? "<< >>" : parentText)),
          nodeDict(parsedObject(nodeText)),
          parent(parentText.empty() ? nullptr
                                    : new InheritableAttributes(nullptr, parentDict.dictValue())),
          node(new InheritableAttributes(parent, nodeDict.dictValue())) {}
    // The nodes go before the dictionaries they were built from, and the child before its parent.
    // Deleting a null parent does nothing.
    ~Inherited() {
        delete node;
        delete parent;
        parentDict.clear();
        nodeDict.clear();
    }
    // Keep the dictionaries declared ahead of the pointers, because the constructor relies on this
    // order.
    PdfObject parentDict, nodeDict;
    InheritableAttributes* parent;
    InheritableAttributes* node;
};

} // namespace

TEST(InheritableAttributes, Boxes) {
    // Without a /MediaBox anywhere the result is 0 0 612 792. An array must have exactly four
    // elements to count; a null among the four leaves that one coordinate as inherited, so [0 0
    // null 800.5] over 595 by 842 gives 595 by 800.5.
    struct Row {
        const char* name;
        const char* parent;
        const char* node;
        const char* media;
        const char* crop;
        // Not the same as a crop box being written: [10 10 10 782] has no width, so it is still
        // returned as it stands but does not count as a crop box.
        bool hasCrop;
    } rows[] = {
        {"defaults", "", "<< >>", "0 0 612 792", "0 0 0 0", false},
        {"inherited media box", "<< /MediaBox [0 0 595 842] >>", "<< >>", "0 0 595 842", "0 0 0 0",
         false},
        {"own media box wins", "<< /MediaBox [0 0 595 842] >>", "<< /MediaBox [1 2 3 4] >>",
         "1 2 3 4", "0 0 0 0", false},
        {"three elements ignored", "<< /MediaBox [0 0 595 842] >>", "<< /MediaBox [0 0 100] >>",
         "0 0 595 842", "0 0 0 0", false},
        {"five elements ignored", "", "<< /MediaBox [0 0 100 100 5] >>", "0 0 612 792", "0 0 0 0",
         false},
        {"null element keeps the coordinate", "<< /MediaBox [0 0 595 842] >>",
         "<< /MediaBox [0 0 null 800.5] >>", "0 0 595 800.5", "0 0 0 0", false},
        {"not an array", "", "<< /MediaBox /Letter >>", "0 0 612 792", "0 0 0 0", false},
        {"unsorted kept as written", "", "<< /MediaBox [612 792 0 0] >>", "612 792 0 0", "0 0 0 0",
         false},
        {"inherited crop box", "<< /CropBox [10 10 602 782] >>", "<< >>", "0 0 612 792",
         "10 10 602 782", true},
        {"empty crop box", "", "<< /CropBox [10 10 10 782] >>", "0 0 612 792", "10 10 10 782",
         false},
    };
    for (const Row& row : rows) {
        Inherited a(row.parent, row.node);
        EXPECT_EQ(boxText(a.node->getMediaBox()), row.media) << row.name;
        EXPECT_EQ(boxText(a.node->getCropBox()), row.crop) << row.name;
        EXPECT_EQ(a.node->hasCropBox(), row.hasCrop) << row.name;
    }
}

TEST(InheritableAttributes, SignificantCrop) {
    // On a 612 by 792 media box, a crop box cutting off more than a quarter of
    // its own width or height on some side becomes the page box.
    struct Row {
        // The limits follow from the crop box's own size. With a right edge of 490 the cut is 612
        // - 490 = 122, below 490 / 4 = 122.5; with 489 it is 123, above 122.25. Vertically, a
        // bottom edge of 158 leaves a height of 634 and a limit of 158.5, and 159 leaves 633 and
        // 158.25.
        const char* name;
        const char* crop;
        bool significant;
    } rows[] = {
        {"small margins", "[10 10 602 782]", false},
        {"right cut 312 of 300", "[0 0 300 792]", true},
        {"right cut just under a quarter", "[0 0 490 792]", false},
        {"right cut just over a quarter", "[0 0 489 792]", true},
        {"left cut just under a quarter", "[122 0 612 792]", false},
        {"left cut just over a quarter", "[123 0 612 792]", true},
        {"bottom cut just under a quarter", "[0 158 612 792]", false},
        {"bottom cut just over a quarter", "[0 159 612 792]", true},
        {"top cut just under a quarter", "[0 0 612 634]", false},
        {"top cut just over a quarter", "[0 0 612 633]", true},
        {"larger than the media box", "[-50 -50 700 900]", false},
        {"empty box is never significant", "[300 0 300 10]", false},
    };
    for (const Row& row : rows) {
        // There is no parent and no /MediaBox, so the default media box applies.
        Inherited a("", std::string("<< /CropBox ") + row.crop + " >>");
        EXPECT_EQ(a.node->isCropSignificant(), row.significant) << row.name;
        EXPECT_EQ(boxText(a.node->getPageBox()),
                  boxText(row.significant ? a.node->getCropBox() : a.node->getMediaBox()))
            << row.name;
    }
}

TEST(InheritableAttributes, SignificanceIsComputedPerNode) {
    // The parent's crop is significant on its small media box; the child's
    // larger media box makes the same crop box insignificant.
    Inherited a("<< /MediaBox [0 0 100 100] /CropBox [0 0 50 100] >>",
                "<< /MediaBox [0 0 55 100] >>");
    // The parent cuts 100 - 50 = 50 off a crop width of 50, far above 12.5. The child cuts 55 - 50
    // = 5, below 12.5, so the parent's verdict must not be inherited along with its box.
    EXPECT_TRUE(a.parent->isCropSignificant());
    EXPECT_FALSE(a.node->isCropSignificant());
}

TEST(InheritableAttributes, Rotation) {
    // Integers are brought into 0 to 359 by whole turns, also from below: -450 + 720 = 270 and
    // -3690 + 3960 = 270. They are not rounded to right angles, so 45 stays. An own 0 still
    // overrides an inherited 90.
    struct Row {
        const char* name;
        const char* parent;
        const char* node;
        int rotation;
    } rows[] = {
        {"default", "", "<< >>", 0},
        {"450 is 90", "", "<< /Rotate 450 >>", 90},
        {"-90 is 270", "", "<< /Rotate -90 >>", 270},
        {"45 stays", "", "<< /Rotate 45 >>", 45},
        {"real ignored", "", "<< /Rotate 90.0 >>", 0},
        {"real keeps inherited", "<< /Rotate 180 >>", "<< /Rotate 90.0 >>", 180},
        {"inherited", "<< /Rotate -450 >>", "<< >>", 270},
        {"own wins", "<< /Rotate 90 >>", "<< /Rotate 0 >>", 0},
        {"360 is 0", "", "<< /Rotate 360 >>", 0},
        {"many turns back", "", "<< /Rotate -3690 >>", 270},
    };
    for (const Row& row : rows) {
        Inherited a(row.parent, row.node);
        EXPECT_EQ(a.node->getRotation(), row.rotation) << row.name;
    }
}

TEST(InheritableAttributes, ResourcesAreReplacedNotMerged) {
    Inherited own("<< /Resources << /Font << /F1 1 >> >> >>",
                  "<< /Resources << /XObject << /X1 2 >> >> >>");
    // The node's own /Resources hides the parent's as a whole: /Font, which the parent alone has,
    // reads as null.
    PdfObject font, xobject;
    own.node->getResourceDict()->value("Font", &font);
    own.node->getResourceDict()->value("XObject", &xobject);
    EXPECT_TRUE(font.isNull());
    EXPECT_TRUE(xobject.isDict());
    font.clear();
    xobject.clear();

    // A /Resources that is no dictionary does not hide the parent's.
    Inherited inherited("<< /Resources << /Font << /F1 1 >> >> >>", "<< /Resources 5 >>");
    // The pointer is used on the next line, so a null has to end the test here.
    ASSERT_NE(inherited.node->getResourceDict(), nullptr);
    inherited.node->getResourceDict()->value("Font", &font);
    EXPECT_TRUE(font.isDict());
    font.clear();

    Inherited none("", "<< >>");
    EXPECT_EQ(none.node->getResourceDict(), nullptr);
}
