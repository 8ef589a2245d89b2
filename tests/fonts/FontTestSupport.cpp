#include "FontTestSupport.h"

#include "pdf/PdfLexer.h"
#include "pdf/PdfParser.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

ParsedObject::ParsedObject(const std::string& text) : file(fileWithBytes(text)), parser(nullptr) {
    parser = new PdfParser(new PdfLexer(fileRegion(file, 0, -1)));
    parser->readObject(&object);
}

ParsedObject::~ParsedObject() {
    object.clear();
    delete parser;
    fclose(file);
}

void buildFont(const std::string& dictText, BuiltFont* out) {
    ParsedObject parsed(dictText);
    EXPECT_TRUE(parsed.get()->isDict()) << dictText;
    if (!parsed.dict())
        return;
    testing::internal::CaptureStderr();
    out->font = new FontInfo("F1", 10, 0, parsed.dict());
    out->messages = testing::internal::GetCapturedStderr();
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
