// Helpers for the font dictionary tests: an object parsed from PDF text,
// a FontInfo built from a dictionary with the messages it reported, and a
// scratch directory that a test fills with font files.
#pragma once

#include "fonts/FontInfo.h"
#include "pdf/PdfObject.h"

#include <cstdio>
#include <string>

class PdfParser;

// One object parsed from text; the file behind it lives as long as it does.
class ParsedObject {
public:
    explicit ParsedObject(const std::string& text);
    ~ParsedObject();
    PdfObject* get() { return &object; }
    PdfDict* dict() { return object.isDict() ? object.dictValue() : nullptr; }

private:
    FILE* file;
    PdfParser* parser;
    PdfObject object;
};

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
