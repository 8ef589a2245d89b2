#include "fonts/FontResources.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "pdf/PdfDict.h"

// An entry counts only when it is a reference to a dictionary of type Font;
// a font dictionary written directly into the resources is refused.
FontResources::FontResources(PdfDict* fontDict) : fonts(nullptr), fontCount(fontDict->count()) {
    fonts = static_cast<FontInfo**>(checkedAlloc((fontCount + 1) * sizeof(FontInfo*)));
    for (int i = 0; i < fontCount; ++i) {
        fonts[i] = nullptr;
        PdfObject ref;
        fontDict->rawValueAt(i, &ref);
        PdfObject font;
        if (ref.isRef())
            ref.resolve(&font);
        if (ref.isRef() && font.isTypedDict("Font"))
            fonts[i] = new FontInfo(fontDict->keyAt(i), ref.refNumber(), ref.refGeneration(),
                                    font.dictValue());
        else
            reportError(-1, "font resource is not a dictionary");
    }
}

FontResources::~FontResources() {
    for (int i = 0; i < fontCount; ++i)
        delete fonts[i];
    checkedFree(fonts);
}

FontInfo* FontResources::findFont(const char* tag) const {
    for (int i = 0; i < fontCount; ++i) {
        if (fonts[i] && fonts[i]->matchesTag(tag))
            return fonts[i];
    }
    return nullptr;
}
