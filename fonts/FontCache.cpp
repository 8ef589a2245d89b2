/*
 * Stores and finds fonts under object number and generation packed together.
 */
#include "fonts/FontCache.h"

FontInfo* FontCache::find(int num, int gen) const {
    auto found = fonts.find(keyOf(num, gen));
    return found == fonts.end() ? nullptr : found->second.get();
}

FontInfo* FontCache::keep(std::unique_ptr<FontInfo>* font) {
    if (count() >= budget)
        return nullptr;
    FontInfo* kept = font->get();
    uint64_t key = keyOf(kept->getObjectNumber(), kept->getGeneration());
    // Overwriting the entry would delete a FontInfo that callers may still hold.
    if (fonts.count(key))
        return nullptr;
    fonts[key] = std::move(*font);
    return kept;
}
