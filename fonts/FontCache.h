// The FontCache holds the fonts of one document for the whole run: a font is
// loaded once, the first time a page or form names it, and every later
// FontResources set that names the same font dictionary (by object number
// and generation) shares that FontInfo, with its encoding, widths and
// whatever was derived from its program. A font dictionary written directly
// into the resources has no number and is never cached.
//
// The cache owns its FontInfos; they live as long as the cache, so a pointer
// handed out stays good for the whole run. Past its budget it takes no more
// fonts: a FontResources set then keeps the fonts it loads and deletes them
// with itself, as without a cache.
#pragma once

#include "fonts/FontInfo.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class FontCache {
public:
    // Far above the fonts of any real document; it bounds the memory a
    // document naming a new font on every page can take.
    static const int defaultBudget = 4096;

    explicit FontCache(int budget = defaultBudget) : budget(budget) {}

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font loaded earlier from object (num, gen), or null.
    FontInfo* find(int num, int gen) const;
    // Takes the font over when there is room and returns it; otherwise the
    // font stays the caller's and null is returned.
    FontInfo* keep(std::unique_ptr<FontInfo>* font);
    int count() const { return static_cast<int>(fonts.size()); }

private:
    static uint64_t keyOf(int num, int gen) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(num)) << 32) |
               static_cast<uint32_t>(gen);
    }

    int budget;
    std::unordered_map<uint64_t, std::unique_ptr<FontInfo>> fonts;
};
