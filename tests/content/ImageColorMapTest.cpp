/*
 * Checks how raw image samples become RGB colours through a bit depth, an optional Decode array
 * and a colour space. The helpers build a map from these three, push one pixel through pixelToRgb
 * and compare the channels. A colour space handed to a map belongs to it from then on, so the
 * tests delete only the map. Validity is checked before pixels are read.
 */
#include "content/ImageColorMap.h"
#include "content/ColorSpaceInfo.h"

#include "TestObjects.h"

#include <gtest/gtest.h>

#include <string>

using namespace testobj;

namespace {

// The object is cleared only after the constructor has read it. The caller owns the returned space
// until a map takes it.
ColorSpaceInfo* spaceFrom(PdfObject obj) {
    ColorSpaceInfo* space = new ColorSpaceInfo(&obj);
    obj.clear();
    return space;
}

ImageColorMap* mapOf(int bits, PdfObject decode, ColorSpaceInfo* space) {
    ImageColorMap* map = new ImageColorMap(bits, &decode, space);
    decode.clear();
    return map;
}

// The buffer has four slots, so pass at most four samples; slots without a sample stay 0.
void expectPixel(ImageColorMap* map, std::initializer_list<int> samples, double r, double g,
                 double b, const char* name) {
    int p[4] = {0, 0, 0, 0};
    int i = 0;
    for (int s : samples)
        p[i++] = s;
    RgbColor rgb;
    map->pixelToRgb(p, &rgb);
    EXPECT_NEAR(rgb.r, r, 1e-9) << name;
    EXPECT_NEAR(rgb.g, g, 1e-9) << name;
    EXPECT_NEAR(rgb.b, b, 1e-9) << name;
}

} // namespace

TEST(ImageColorMap, GrayWithAndWithoutDecode) {
    ImageColorMap* plain = mapOf(8, null(), new ColorSpaceInfo(ColorSpaceInfo::grayModel));
    ASSERT_TRUE(plain->isValid());
    EXPECT_EQ(plain->componentsPerPixel(), 1);
    EXPECT_EQ(plain->bitsPerComponent(), 8);
    expectPixel(plain, {0}, 0, 0, 0, "0 is black");
    expectPixel(plain, {255}, 1, 1, 1, "255 is white");
    // Without Decode a sample s becomes s / 255, so 51 gives 0.2.
    expectPixel(plain, {51}, 0.2, 0.2, 0.2, "51 is 0.2");
    delete plain;

    // Decode 1 0 runs the range backwards: the value is 1 - s / 255.
    ImageColorMap* inverted =
        mapOf(8, array({integer(1), integer(0)}), new ColorSpaceInfo(ColorSpaceInfo::grayModel));
    ASSERT_TRUE(inverted->isValid());
    expectPixel(inverted, {0}, 1, 1, 1, "Decode 1 0: 0 is white");
    expectPixel(inverted, {255}, 0, 0, 0, "Decode 1 0: 255 is black");
    delete inverted;
}

TEST(ImageColorMap, RgbAndCmykPixels) {
    ImageColorMap* rgb = mapOf(4, null(), new ColorSpaceInfo(ColorSpaceInfo::rgbModel));
    ASSERT_TRUE(rgb->isValid());
    EXPECT_EQ(rgb->componentsPerPixel(), 3);
    // Four bits give a maximum of 15, so sample 5 becomes 5 / 15.
    expectPixel(rgb, {15, 0, 5}, 1, 0, 1 / 3.0, "4-bit rgb");
    // 99 is treated as 15 and -4 as 0.
    expectPixel(rgb, {99, -4, 15}, 1, 0, 1, "samples outside the table clamp");
    // Covers the overload that takes samples as bytes instead of ints.
    unsigned char bytes[3] = {0, 15, 0};
    RgbColor c;
    rgb->pixelToRgb(bytes, &c);
    EXPECT_EQ(c.g, 1);
    delete rgb;

    ImageColorMap* cmyk = mapOf(1, null(), new ColorSpaceInfo(ColorSpaceInfo::cmykModel));
    ASSERT_TRUE(cmyk->isValid());
    EXPECT_EQ(cmyk->componentsPerPixel(), 4);
    expectPixel(cmyk, {0, 0, 0, 0}, 1, 1, 1, "no ink");
    expectPixel(cmyk, {1, 0, 0, 0}, 0, 1, 1, "cyan");
    expectPixel(cmyk, {0, 0, 0, 1}, 0, 0, 0, "black");
    delete cmyk;
}

TEST(ImageColorMap, IndexedImages) {
    // The palette holds four entries of three bytes. The length 12 is given explicitly because the
    // literal contains zero bytes, and without it the string would end at the first one.
    ColorSpaceInfo* space = spaceFrom(
        array({name("Indexed"), name("DeviceRGB"), integer(3),
               string(std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12))}));
    ImageColorMap* map = mapOf(8, null(), space);
    ASSERT_TRUE(map->isValid());
    // A pixel carries one index, although the base space has three components.
    EXPECT_EQ(map->componentsPerPixel(), 1);
    expectPixel(map, {0}, 1, 0, 0, "index 0");
    expectPixel(map, {2}, 0, 0, 1, "index 2");
    expectPixel(map, {3}, 1, 1, 1, "index 3");
    expectPixel(map, {200}, 1, 1, 1, "past the highest index clamps to it");
    delete map;

    // A 1-bit image in a 16-colour palette reads only the first two entries.
    ColorSpaceInfo* wide =
        spaceFrom(array({name("Indexed"), name("G"), integer(15), string("\x10\x20")}));
    // One bit reaches index 1 at most, so the two palette bytes suffice although the highest index
    // is 15.
    ImageColorMap* small = mapOf(1, array({integer(0), integer(1)}), wide);
    ASSERT_TRUE(small->isValid());
    expectPixel(small, {1}, 32 / 255.0, 32 / 255.0, 32 / 255.0, "second palette entry");
    delete small;
}

// Bit depths just outside 1 to 16 must be refused. Decode needs two numbers per component, so RGB
// wants six and the two given here are too few.
TEST(ImageColorMap, InvalidMaps) {
    struct Row {
        const char* name;
        int bits;
        PdfObject decode;
        int model;
    } rows[] = {
        {"0 bits", 0, null(), ColorSpaceInfo::grayModel},
        {"17 bits", 17, null(), ColorSpaceInfo::grayModel},
        {"huge bits", 2000000000, null(), ColorSpaceInfo::grayModel},
        {"decode too short", 8, array({integer(0), integer(1)}), ColorSpaceInfo::rgbModel},
        {"decode holds a name", 8, array({integer(0), name("x")}), ColorSpaceInfo::grayModel},
        {"decode not an array", 8, integer(1), ColorSpaceInfo::grayModel},
    };
    // The reference is not const because each row's decode object is moved out.
    for (Row& row : rows) {
        ImageColorMap* map = mapOf(row.bits, std::move(row.decode), new ColorSpaceInfo(row.model));
        EXPECT_FALSE(map->isValid()) << row.name;
        delete map;
    }
    // The upper limit itself is accepted, and the full sample 65535 still maps to 1.
    ImageColorMap* sixteen = mapOf(16, null(), new ColorSpaceInfo(ColorSpaceInfo::grayModel));
    EXPECT_TRUE(sixteen->isValid());
    expectPixel(sixteen, {65535}, 1, 1, 1, "16 bits");
    delete sixteen;
}
