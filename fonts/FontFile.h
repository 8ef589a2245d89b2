// A reader of an embedded or external font program, kept only long enough to
// learn the program's built-in encoding. A reader parses a byte buffer that
// stays its caller's; it never reads outside the buffer, and a program it
// cannot understand simply yields no encoding. The encoding belongs to the
// reader until a caller takes it over through builtInEncoding(true).
#pragma once

#include "fonts/GlyphEncoding.h"

class FontFile {
public:
    virtual ~FontFile();

    // The font's own name as the program gives it, or null.
    virtual const char* getName() const = 0;
    // The program's built-in encoding, or null. With takeOver the caller
    // becomes its owner and the reader's destructor leaves it alone.
    virtual GlyphEncoding* builtInEncoding(bool takeOver);

protected:
    FontFile() : encoding(nullptr), ownsEncoding(true) {}

    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    GlyphEncoding* encoding;
    bool ownsEncoding;
};
