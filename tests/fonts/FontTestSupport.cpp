#include "FontTestSupport.h"

#include "fonts/FontFile.h"
#include "fonts/GlyphEncoding.h"
#include "support/PdfBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

void expectNames(const GlyphEncoding* encoding, const std::vector<NameCheck>& names,
                 const std::string& label) {
    for (const NameCheck& n : names) {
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
    ASSERT_EQ(encoding != nullptr, hasEncoding) << label;
    if (!encoding)
        return;
    EXPECT_EQ(encoding->getSize(), 256) << label;
    expectNames(encoding, names, label);
}

std::string readWholeFile(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return std::string();
    std::string out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
        out.append(chunk, n);
    fclose(f);
    return out;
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

ScratchDir::ScratchDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fonttest.XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    dir = made ? made : "";
}

ScratchDir::~ScratchDir() {
    if (!dir.empty()) {
        std::string command = "rm -rf '" + dir + "'";
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << dir;
    }
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}
