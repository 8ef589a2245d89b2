#include "fonts/FontResources.h"
#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FontResourcesTest, DirectFontDictionariesAndOtherValuesAreRefused) {
    ParsedObject resources("<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
                           "/F2 /Helvetica /F3 12 >>");
    ASSERT_NE(resources.dict(), nullptr);
    testing::internal::CaptureStderr();
    FontResources fonts(resources.dict());
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "Error: font resource is not a dictionary\n"
                        "Error: font resource is not a dictionary\n"
                        "Error: font resource is not a dictionary\n");
    EXPECT_EQ(fonts.count(), 3);
    for (int i = 0; i < fonts.count(); ++i)
        EXPECT_EQ(fonts.fontAt(i), nullptr);
    EXPECT_EQ(fonts.findFont("F1"), nullptr);
}

TEST(FontResourcesTest, EmptyDictionary) {
    ParsedObject resources("<< >>");
    FontResources fonts(resources.dict());
    EXPECT_EQ(fonts.count(), 0);
    EXPECT_EQ(fonts.findFont("F1"), nullptr);
}

} // namespace
