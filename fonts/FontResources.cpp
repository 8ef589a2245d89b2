/*
 * Resolves each entry of a font dictionary to a shared or newly built font and keeps it beside its
 * tag in two parallel arrays. The cache is asked first, and only a miss resolves the reference and
 * builds a font. Lookups then scan the arrays in dictionary order.
 */
#include "fonts/FontResources.h"

#include "base/ErrorReport.h"
#include "fonts/FontCache.h"
#include "pdf/PdfDict.h"

// An entry counts only when it is a reference to a dictionary of type Font;
// a font dictionary written directly into the resources is refused.
FontResources::FontResources(PdfDict* fontDict, FontCache* cache) {
    int n = fontDict->count();
    tags.reserve(n);
    fonts.reserve(n);
    for (int i = 0; i < n; ++i) {
        tags.emplace_back(fontDict->keyAt(i));
        PdfObject ref;
        fontDict->rawValueAt(i, &ref);
        // Asking by object number before resolving spares a shared font a second read.
        FontInfo* cached =
            ref.isRef() && cache ? cache->find(ref.refNumber(), ref.refGeneration()) : nullptr;
        if (cached) {
            fonts.push_back(cached);
            continue;
        }
        PdfObject font;
        if (ref.isRef())
            ref.resolve(&font);
        if (ref.isRef() && font.isTypedDict("Font")) {
            fonts.push_back(load(fontDict->keyAt(i), ref.refNumber(), ref.refGeneration(),
                                 font.dictValue(), cache));
        } else {
            // The null keeps fonts and tags at equal indices.
            fonts.push_back(nullptr);
            reportError(-1, "font resource is not a dictionary");
        }
    }
}

FontInfo* FontResources::load(const char* tag, int num, int gen, PdfDict* dict, FontCache* cache) {
    std::unique_ptr<FontInfo> font(new FontInfo(tag, num, gen, dict));
    // A null result leaves the font with this set, which must then own it.
    FontInfo* kept = cache ? cache->keep(&font) : nullptr;
    if (kept)
        return kept;
    ownFonts.push_back(std::move(font));
    return ownFonts.back().get();
}

FontInfo* FontResources::findFont(const char* tag) const {
    for (size_t i = 0; i < fonts.size(); ++i) {
        // Compares this set's own tag, since a cached font carries the tag it was first loaded
        // under.
        if (fonts[i] && tags[i].compare(tag) == 0)
            return fonts[i];
    }
    return nullptr;
}
