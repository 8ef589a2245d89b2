// Reads the built-in encoding of a compact (Type 1C) font program: the
// header, the Name, Top DICT and String INDEXes, the charset that gives each
// glyph a string identifier, and the encoding that gives codes to glyphs.
// Outlines are never read. Every offset, count and identifier comes from the
// program and is checked against the buffer and the tables before use: what
// lies outside them names nothing, and a program whose structure cannot be
// found at all yields no encoding.
#pragma once

#include "fonts/FontFile.h"

#include "base/Memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class Type1CFontFile : public FontFile {
public:
    Type1CFontFile(const unsigned char* buffer, size_t length);

    const char* getName() const override { return name.get(); }

    // One INDEX structure: `count` elements whose offsets (of `offsetSize`
    // bytes each) are relative to the byte before the data. `end` is the
    // first byte after the last element.
    struct Index {
        bool valid;
        int count;
        int offsetSize;
        size_t offsets;
        size_t dataBase;
        size_t end;
    };

    // A top dictionary operand: the first byte decides the form.
    struct Number {
        bool valid;
        double value;
        size_t next; // first byte after the number
    };

    // Exposed for tests of the format's building blocks.
    static Index readIndex(const unsigned char* buffer, size_t length, size_t pos);
    static bool indexElement(const unsigned char* buffer, size_t length, const Index& index, int i,
                             size_t* start, size_t* end);
    static Number readNumber(const unsigned char* buffer, size_t end, size_t pos);

private:
    struct TopDict {
        int64_t charset;
        int64_t encoding;
        int64_t charStrings;
    };

    void parse();
    TopDict readTopDict(size_t start, size_t end) const;
    // Glyph -> string identifier for `glyphCount` glyphs; -1 where unknown.
    // The caller frees the array with checkedFree.
    int* readCharset(int64_t offset, int glyphCount) const;
    void readOwnCharset(size_t pos, int* identifiers, int glyphCount) const;
    // A new copy of the name of a string identifier, or null.
    char* nameOfIdentifier(int identifier) const;
    char* nameOfGlyph(const int* identifiers, int glyphCount, int glyph) const;
    void readOwnEncoding(size_t pos, const int* identifiers, int glyphCount);
    void readSupplements(size_t pos);

    const unsigned char* buffer;
    size_t length;
    Index strings;
    std::unique_ptr<char[], CheckedFree> name;
};
