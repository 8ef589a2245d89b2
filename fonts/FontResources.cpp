#include "fonts/FontResources.h"

#include "base/ErrorReport.h"
#include "pdf/PdfDict.h"

// An entry counts only when it is a reference to a dictionary of type Font;
// a font dictionary written directly into the resources is refused.
FontResources::FontResources(PdfDict* fontDict)
    : fonts(new std::unique_ptr<FontInfo>[fontDict->count()]), fontCount(fontDict->count()) {
    for (int i = 0; i < fontCount; ++i) {
        PdfObject ref;
        fontDict->rawValueAt(i, &ref);
        PdfObject font;
        if (ref.isRef())
            ref.resolve(&font);
        if (ref.isRef() && font.isTypedDict("Font"))
            fonts[i].reset(new FontInfo(fontDict->keyAt(i), ref.refNumber(), ref.refGeneration(),
                                        font.dictValue()));
        else
            reportError(-1, "font resource is not a dictionary");
    }
}

FontInfo* FontResources::findFont(const char* tag) const {
    for (int i = 0; i < fontCount; ++i) {
        if (fonts[i] && fonts[i]->matchesTag(tag))
            return fonts[i].get();
    }
    return nullptr;
}
