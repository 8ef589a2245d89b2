// The fonts of one Font resource dictionary, one FontInfo per entry in the
// dictionary's order, found again by their resource tags. Only fonts given
// by reference are loaded: an entry whose value is not a reference to a
// font dictionary is reported and left empty.
//
// With a FontCache, a font already loaded from the same object is shared and
// a new one is handed to the cache, which then owns it; the set owns only
// the fonts it loads without a cache or past the cache's budget.
#pragma once

#include "base/ByteString.h"
#include "fonts/FontInfo.h"

#include <memory>
#include <vector>

class FontCache;
class PdfDict;

class FontResources {
public:
    explicit FontResources(PdfDict* fontDict, FontCache* cache = nullptr);

    FontResources(const FontResources&) = delete;
    FontResources& operator=(const FontResources&) = delete;

    // The first font whose tag equals the text, or null.
    FontInfo* findFont(const char* tag) const;
    int count() const { return static_cast<int>(fonts.size()); }
    // Entry i in dictionary order; null for an entry that was refused.
    FontInfo* fontAt(int i) const { return fonts[i]; }

private:
    FontInfo* load(const char* tag, int num, int gen, PdfDict* dict, FontCache* cache);

    std::vector<ByteString> tags;
    std::vector<FontInfo*> fonts;
    std::vector<std::unique_ptr<FontInfo>> ownFonts;
};
