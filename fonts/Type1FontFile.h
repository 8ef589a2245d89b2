// Reads the built-in encoding of a Type 1 font program from its cleartext
// part: either the standard encoding or an "/Encoding 256 array" filled by
// "dup code /name put" lines. The encrypted part is never read. Both the
// text form and the segmented binary form are accepted; in the segmented
// form the first segment header is skipped.
#pragma once

#include "fonts/FontFile.h"

#include "base/Memory.h"

#include <cstddef>
#include <memory>

class Type1FontFile : public FontFile {
public:
    Type1FontFile(const unsigned char* buffer, size_t length);

    const char* getName() const override { return name.get(); }

private:
    void parse(const unsigned char* text, size_t length);
    void readFontName(const unsigned char* line, size_t length);
    // Fills a fresh encoding from the lines at `text`; returns nothing, the
    // encoding exists afterwards whatever the lines held.
    void readEncodingArray(const unsigned char* text, size_t length);

    std::unique_ptr<char[], CheckedFree> name;
};
