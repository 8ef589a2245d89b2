/*
 * Checks how colour space objects are understood and how colours in them become RGB. The tests
 * build the objects in memory, construct a ColorSpaceInfo from them and compare conversions
 * through convert and expectRgb. Most of them clear the source object before converting, which
 * requires the space to keep whatever it needs from it. Spaces that cannot be used must come out
 * invalid, and that has to be asked with isValid before anything else is read from them.
 */
#include "content/ColorSpaceInfo.h"
#include "content/ImageColorMap.h"
#include "content/PdfFunction.h"

#include "TestObjects.h"

#include <gtest/gtest.h>

#include <string>

using namespace testobj;

namespace {

// A one-input sampled function over 0..1 with 8-bit samples.
PdfObject sampledFunction(int size, int outputs, const std::string& samples) {
    // The range holds one pair of limits, 0 and 1, per output, which is how the function's number
    // of outputs is given.
    PdfObject range = array({});
    for (int i = 0; i < outputs; ++i) {
        PdfObject low = integer(0), high = integer(1);
        range.arrayAppend(&low);
        range.arrayAppend(&high);
    }
    // The samples hold size times outputs bytes, with all outputs of the first sample before those
    // of the second; a byte of 255 stands for 1.
    return stream(dict({{"FunctionType", integer(0)},
                        {"Domain", array({integer(0), integer(1)})},
                        {"Range", range},
                        {"Size", array({integer(size)})},
                        {"BitsPerSample", integer(8)}}),
                  samples);
}

struct Rgb {
    double r, g, b;
};

Rgb convert(ColorSpaceInfo* space, double c0, double c1 = 0, double c2 = 0, double c3 = 0) {
    // Four components are passed whatever the space, the most that a space here reads; one with
    // fewer uses the leading ones.
    const double c[4] = {c0, c1, c2, c3};
    RgbColor rgb;
    space->toRgb(c, &rgb);
    return {rgb.r, rgb.g, rgb.b};
}

void expectRgb(Rgb got, Rgb want, const char* name) {
    // The tolerance absorbs rounding in the arithmetic but is far below one step of an 8-bit
    // sample, about 0.004.
    EXPECT_NEAR(got.r, want.r, 1e-9) << name;
    EXPECT_NEAR(got.g, want.g, 1e-9) << name;
    EXPECT_NEAR(got.b, want.b, 1e-9) << name;
}

} // namespace

TEST(ColorSpaceInfo, ModelsFromNamesAndArrays) {
    // The calibrated spaces take the model of their device counterparts, and a pattern space that
    // of the space beneath it, so a pattern alone has none. In rows that are not valid the model
    // and count are fillers and are not compared.
    struct Row {
        const char* name;
        PdfObject space;
        bool valid;
        int model;
        int components;
    } rows[] = {
        {"DeviceGray", name("DeviceGray"), true, ColorSpaceInfo::grayModel, 1},
        {"G", name("G"), true, ColorSpaceInfo::grayModel, 1},
        {"DeviceRGB", name("DeviceRGB"), true, ColorSpaceInfo::rgbModel, 3},
        {"RGB", name("RGB"), true, ColorSpaceInfo::rgbModel, 3},
        {"DeviceCMYK", name("DeviceCMYK"), true, ColorSpaceInfo::cmykModel, 4},
        {"CMYK", name("CMYK"), true, ColorSpaceInfo::cmykModel, 4},
        {"CalGray array", array({name("CalGray"), dict({})}), true, ColorSpaceInfo::grayModel, 1},
        {"CalRGB array", array({name("CalRGB"), dict({})}), true, ColorSpaceInfo::rgbModel, 3},
        {"CalCMYK array", array({name("CalCMYK")}), true, ColorSpaceInfo::cmykModel, 4},
        {"Pattern over RGB", array({name("Pattern"), name("DeviceRGB")}), true,
         ColorSpaceInfo::rgbModel, 3},
        {"Pattern alone", name("Pattern"), false, 0, 0},
        {"ICCBased", array({name("ICCBased"), dict({})}), false, 0, 0},
        {"Lab", array({name("Lab"), dict({})}), false, 0, 0},
        {"empty array", array({}), false, 0, 0},
        {"integer", integer(3), false, 0, 0},
        {"unknown name", name("DeviceN"), false, 0, 0},
    };
    for (Row& row : rows) {
        ColorSpaceInfo space(&row.space);
        EXPECT_EQ(space.isValid(), row.valid) << row.name;
        if (row.valid) {
            EXPECT_EQ(space.model(), row.model) << row.name;
            EXPECT_EQ(space.componentCount(), row.components) << row.name;
            EXPECT_FALSE(space.isIndexed()) << row.name;
        }
        row.space.clear();
    }
}

TEST(ColorSpaceInfo, DeviceConversions) {
    ColorSpaceInfo gray(ColorSpaceInfo::grayModel);
    ColorSpaceInfo rgb(ColorSpaceInfo::rgbModel);
    ColorSpaceInfo cmyk(ColorSpaceInfo::cmykModel);
    // The 0.9 values in the gray and RGB rows are surplus components that must not affect the
    // result. For CMYK each channel is 1 minus its ink plus black, with the sum held to 1: at 0.5
    // 0 0 0.7 red is 1 - min(1, 1.2) = 0, and green and blue are 1 - 0.7 = 0.3.
    struct Row {
        const char* name;
        ColorSpaceInfo* space;
        double c[4];
        Rgb want;
    } rows[] = {
        {"gray 0.4", &gray, {0.4, 0.9, 0.9, 0.9}, {0.4, 0.4, 0.4}},
        {"rgb", &rgb, {0.1, 0.2, 0.3, 0.9}, {0.1, 0.2, 0.3}},
        {"cmyk black", &cmyk, {0, 0, 0, 1}, {0, 0, 0}},
        {"cmyk 0.5 0 0 0.7", &cmyk, {0.5, 0, 0, 0.7}, {0, 0.3, 0.3}},
        {"cmyk yellow", &cmyk, {0, 0, 1, 0}, {1, 1, 0}},
    };
    for (const Row& row : rows)
        expectRgb(convert(row.space, row.c[0], row.c[1], row.c[2], row.c[3]), row.want, row.name);
}

TEST(ColorSpaceInfo, IndexedOverRgbFromAString) {
    // Highest index 1 means two entries of three bytes, red and then green. The length 6 is passed
    // because the table contains zero bytes.
    PdfObject obj = array({name("Indexed"), name("DeviceRGB"), integer(1),
                           string(std::string("\xFF\x00\x00\x00\xFF\x00", 6))});
    ColorSpaceInfo space(&obj);
    // The object goes before the first lookup, so the space cannot depend on the table string
    // still being there.
    obj.clear();
    ASSERT_TRUE(space.isValid());
    EXPECT_TRUE(space.isIndexed());
    EXPECT_EQ(space.highestIndex(), 1);
    // A colour in an indexed space is one number, the index, although its base has three
    // components.
    EXPECT_EQ(space.componentCount(), 1);
    // Indexes are rounded to the nearest entry and held to 0..1, so 7 reads entry 1 and -3 reads
    // entry 0.
    struct Row {
        const char* name;
        double index;
        Rgb want;
    } rows[] = {
        {"index 0 is red", 0, {1, 0, 0}},         {"index 1 is green", 1, {0, 1, 0}},
        {"0.6 rounds to 1", 0.6, {0, 1, 0}},      {"0.4 rounds to 0", 0.4, {1, 0, 0}},
        {"above the table clamps", 7, {0, 1, 0}}, {"below the table clamps", -3, {1, 0, 0}},
    };
    for (const Row& row : rows)
        expectRgb(convert(&space, row.index), row.want, row.name);

    // The copy belongs to the caller and is deleted while the original still exists, so the
    // deletion must leave the original's table intact.
    ColorSpaceInfo* copy = space.copy();
    expectRgb(convert(copy, 1), {0, 1, 0}, "copy");
    delete copy;
}

TEST(ColorSpaceInfo, IndexedTablesOfEveryForm) {
    PdfObject streamTable =
        array({name("I"), name("G"), integer(2), stream(dict({}), std::string("\x00\x80\xFF", 3))});
    ColorSpaceInfo fromStream(&streamTable);
    streamTable.clear();
    ASSERT_TRUE(fromStream.isValid());
    // A gray base has one byte per entry, scaled by 255: 0xFF gives 1 and 0x80 gives 128 / 255.
    expectRgb(convert(&fromStream, 2), {1, 1, 1}, "stream entry 2");
    expectRgb(convert(&fromStream, 1), {128 / 255.0, 128 / 255.0, 128 / 255.0}, "stream entry 1");

    // A stream that ends before the table does makes the space invalid.
    PdfObject shortStream =
        array({name("Indexed"), name("DeviceRGB"), integer(255), stream(dict({}), "\x01\x02\x03")});
    // Highest index 255 over RGB calls for 256 * 3 = 768 bytes, and the stream has three.
    EXPECT_FALSE(ColorSpaceInfo(&shortStream).isValid());
    shortStream.clear();

    // A short string supplies what it has; the rest reads as 0.
    PdfObject shortString =
        array({name("Indexed"), name("DeviceCMYK"), integer(3), string("\xFF")});
    ColorSpaceInfo fromShortString(&shortString);
    shortString.clear();
    // Four CMYK entries would take 16 bytes. The single 0xFF is the cyan of entry 0, giving (0, 1,
    // 1), and entry 3 is all zeros, which is white.
    ASSERT_TRUE(fromShortString.isValid());
    expectRgb(convert(&fromShortString, 0), {0, 1, 1}, "cyan from the one byte");
    expectRgb(convert(&fromShortString, 3), {1, 1, 1}, "missing entry is no ink");

    // The highest index must be an integer object, so even a real 1 is refused, and it may not be
    // negative. The table must be a string or a stream, the base a space that is itself valid, and
    // an array without a table is too short.
    struct Bad {
        const char* name;
        PdfObject space;
    } bad[] = {
        {"real highest index", array({name("Indexed"), name("DeviceRGB"), real(1), string("")})},
        {"negative highest index",
         array({name("Indexed"), name("DeviceRGB"), integer(-1), string("")})},
        {"table of another kind",
         array({name("Indexed"), name("DeviceRGB"), integer(0), integer(0)})},
        {"base not understood", array({name("Indexed"), name("Lab"), integer(0), string("abc")})},
        {"too short", array({name("Indexed"), name("DeviceRGB")})},
    };
    for (Bad& row : bad) {
        EXPECT_FALSE(ColorSpaceInfo(&row.space).isValid()) << row.name;
        row.space.clear();
    }
}

TEST(ColorSpaceInfo, SeparationThroughItsTintFunction) {
    // Two samples: tint 0 gives no ink, tint 1 gives full cyan and 0.2 black.
    PdfObject obj =
        array({name("Separation"), name("Spot"), name("DeviceCMYK"),
               sampledFunction(2, 4, std::string("\x00\x00\x00\x00\xFF\x00\x00\x33", 8))});
    ColorSpaceInfo space(&obj);
    obj.clear();
    ASSERT_TRUE(space.isValid());
    // The model is that of the alternate space, since the tint function delivers its components.
    EXPECT_EQ(space.model(), ColorSpaceInfo::cmykModel);
    expectRgb(convert(&space, 0), {1, 1, 1}, "tint 0");
    expectRgb(convert(&space, 1), {0, 0.8, 0.8}, "tint 1");
    // Halfway between the samples the function interpolates to 0.5 cyan and 0.2 / 2 = 0.1 black,
    // so red is 1 - 0.6 = 0.4 and the others are 1 - 0.1 = 0.9.
    expectRgb(convert(&space, 0.5), {0.4, 0.9, 0.9}, "tint 0.5");

    // A function with fewer outputs than the alternate space: the rest is 0.
    PdfObject narrow = array({name("Separation"), name("Spot"), name("DeviceRGB"),
                              sampledFunction(2, 1, std::string("\x00\xFF", 2))});
    ColorSpaceInfo narrowSpace(&narrow);
    narrow.clear();
    // The one output becomes red; green and blue must read as 0 and not as leftover values.
    expectRgb(convert(&narrowSpace, 1), {1, 0, 0}, "one output of three");

    // An unreadable function is dropped; the space reads the tint directly.
    PdfObject broken = array({name("DeviceN"), array({name("A")}), name("DeviceGray"), integer(5)});
    // The function is read while the space is constructed, so the capture has to begin before the
    // constructor runs.
    testing::internal::CaptureStderr();
    ColorSpaceInfo brokenSpace(&broken);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Expected function dictionary\n");
    broken.clear();
    // A bad tint function costs only the function: the space stays valid, and the tint goes to the
    // alternate space as its gray level.
    ASSERT_TRUE(brokenSpace.isValid());
    expectRgb(convert(&brokenSpace, 0.3), {0.3, 0.3, 0.3}, "no function");
}

// Every kind of space as found in a file, and what a colour in it becomes.
TEST(ColorSpaceInfo, EverySpaceToRgb) {
    // Components left out of a row are zero. Table bytes are scaled by 255, so 0x33, 0x66 and 0x99
    // give 0.2, 0.4 and 0.6. The samples over gray run from 1 down to 0, which turns tint 0.25
    // into 0.75.
    struct Row {
        const char* name;
        PdfObject space;
        double c[4];
        Rgb want;
    } rows[] = {
        {"DeviceGray", name("DeviceGray"), {0.25}, {0.25, 0.25, 0.25}},
        {"DeviceRGB", name("DeviceRGB"), {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}},
        {"DeviceCMYK", name("DeviceCMYK"), {0.2, 0.4, 0, 0.1}, {0.7, 0.5, 0.9}},
        {"CalGray as gray", array({name("CalGray"), dict({})}), {0.6}, {0.6, 0.6, 0.6}},
        {"CalRGB as RGB", array({name("CalRGB"), dict({})}), {0.3, 0.6, 0.9}, {0.3, 0.6, 0.9}},
        {"CalCMYK as CMYK", array({name("CalCMYK"), dict({})}), {1, 0, 0, 0}, {0, 1, 1}},
        {"Pattern over CMYK", array({name("Pattern"), name("DeviceCMYK")}), {0, 0, 0, 0.5},
         {0.5, 0.5, 0.5}},
        {"Indexed over CalRGB", array({name("Indexed"), array({name("CalRGB"), dict({})}),
                                       integer(0), string("\x33\x66\x99")}),
         {0}, {0.2, 0.4, 0.6}},
        {"Indexed over CMYK", array({name("I"), name("CMYK"), integer(0),
                                     string(std::string("\x00\xFF\x00\x00", 4))}),
         {0}, {1, 0, 1}},
        {"Separation over gray",
         array({name("Separation"), name("Spot"), name("DeviceGray"),
                sampledFunction(2, 1, std::string("\xFF\x00", 2))}),
         {0.25}, {0.75, 0.75, 0.75}},
        {"DeviceN over RGB",
         array({name("DeviceN"), array({name("A"), name("B")}), name("DeviceRGB"),
                sampledFunction(2, 3, std::string("\x00\x00\x00\xFF\x33\x00", 6))}),
         {1}, {1, 0.2, 0}},
    };
    for (Row& row : rows) {
        ColorSpaceInfo space(&row.space);
        // Cleared before any conversion, so every kind of space is checked for standing on its
        // own.
        row.space.clear();
        // Stops the test at an invalid space, whose conversion would tell nothing.
        ASSERT_TRUE(space.isValid()) << row.name;
        expectRgb(convert(&space, row.c[0], row.c[1], row.c[2], row.c[3]), row.want, row.name);
    }
}
