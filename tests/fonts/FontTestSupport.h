// Helpers for the font tests: encoding checks, a FontInfo built from a
// dictionary text with the messages it reported, and a scratch directory
// that a test fills with font files.
#pragma once

#include "fonts/FontInfo.h"
#include "pdf/PdfObject.h"

#include <cstdio>
#include <string>

#include <vector>

class FontFile;
class GlyphEncoding;

// A code and the glyph name expected for it; null: no name.
struct NameCheck {
    int code;
    const char* name;
};

// Checks each code's name in the encoding; label names the failing row.
void expectNames(const GlyphEncoding* encoding, const std::vector<NameCheck>& names,
                 const std::string& label);

// The program's encoding exists or not as expected; an existing one has 256
// codes with the names given.
void expectBuiltInEncoding(FontFile* file, bool hasEncoding, const std::vector<NameCheck>& names,
                           const std::string& label);

inline const unsigned char* programBytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The whole file, or an empty string when it cannot be read.
std::string readWholeFile(const std::string& path);

struct BuiltFont {
    FontInfo* font = nullptr;
    std::string messages;
    ~BuiltFont() { delete font; }
};

// Builds FontInfo("F1", 10, 0, dict) from the dictionary text.
void buildFont(const std::string& dictText, BuiltFont* out);

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return dir; }
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string dir;
};
