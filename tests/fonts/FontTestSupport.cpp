/*
 * Shared checks for the font tests: glyph names are compared code by code against an encoding, and
 * a FontInfo is built from dictionary text while stderr is captured, so that a test can look at
 * what was reported.
 */
#include "FontTestSupport.h"

#include "fonts/FontFile.h"
#include "fonts/GlyphEncoding.h"
#include "support/PdfBytes.h"

#include <gtest/gtest.h>

#include <string>

void expectNames(const GlyphEncoding* encoding, const std::vector<NameCheck>& names,
                 const std::string& label) {
    for (const NameCheck& n : names) {
        // A code at or past the size counts as unnamed, so a row {300, nullptr} passes on a
        // 256-code encoding without reading past its end.
        const char* got = n.code < encoding->getSize() ? encoding->nameOf(n.code) : nullptr;
        if (n.name)
            EXPECT_STREQ(got, n.name) << label << " code " << n.code;
        else
            EXPECT_EQ(got, nullptr) << label << " code " << n.code;
    }
}

void expectBuiltInEncoding(FontFile* file, bool hasEncoding, const std::vector<NameCheck>& names,
                           const std::string& label) {
    GlyphEncoding* encoding = file->builtInEncoding(false);
    // A failed ASSERT leaves only this helper; the calling test goes on to its next row.
    ASSERT_EQ(encoding != nullptr, hasEncoding) << label;
    if (!encoding)
        return;
    EXPECT_EQ(encoding->getSize(), 256) << label;
    expectNames(encoding, names, label);
}

void buildFont(const std::string& dictText, BuiltFont* out) {
    PdfObject dict = parsedObject(dictText);
    EXPECT_TRUE(dict.isDict()) << dictText;
    if (dict.isDict()) {
        testing::internal::CaptureStderr();
        out->font = new FontInfo("F1", 10, 0, dict.dictValue());
        out->messages = testing::internal::GetCapturedStderr();
    }
    dict.clear();
}
