// Helpers for the font tests: encoding checks and a FontInfo built from a
// dictionary text with the messages it reported.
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

struct BuiltFont {
    FontInfo* font = nullptr;
    std::string messages;
    ~BuiltFont() { delete font; }
};

// Builds FontInfo("F1", 10, 0, dict) from the dictionary text.
void buildFont(const std::string& dictText, BuiltFont* out);
