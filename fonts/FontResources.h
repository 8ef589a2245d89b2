// The fonts of one Font resource dictionary, one FontInfo per entry in the
// dictionary's order, found again by their resource tags. Only fonts given
// by reference are loaded: an entry whose value is not a reference to a
// font dictionary is reported and left empty. The set owns its FontInfos.
#pragma once

#include "fonts/FontInfo.h"

#include <memory>

class PdfDict;

class FontResources {
public:
    explicit FontResources(PdfDict* fontDict);

    FontResources(const FontResources&) = delete;
    FontResources& operator=(const FontResources&) = delete;

    // The first font whose tag equals the text, or null.
    FontInfo* findFont(const char* tag) const;
    int count() const { return fontCount; }
    // Entry i in dictionary order; null for an entry that was refused.
    FontInfo* fontAt(int i) const { return fonts[i].get(); }

private:
    std::unique_ptr<std::unique_ptr<FontInfo>[]> fonts;
    int fontCount;
};
