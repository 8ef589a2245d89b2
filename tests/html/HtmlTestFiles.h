// Helpers of the HTML unit tests: a scratch file that an HtmlFile writes,
// the font scale set for one test, and text shown on a fake page.
#pragma once

#include "base/ByteString.h"
#include "html/HtmlFile.h"
#include "html/HtmlFont.h"
#include "html/Latin1Text.h"
#include "html/PageText.h"
#include "support/ScratchDirectory.h"

#include <cstdio>
#include <string>

// The bytes of a string handed over by the code under test, which is deleted.
inline std::string takeText(ByteString* s) {
    std::string bytes(s->cString(), s->getLength());
    delete s;
    return bytes;
}

struct ScaleGuard {
    explicit ScaleGuard(double scale) : saved(HtmlFont::fontScale) { HtmlFont::fontScale = scale; }
    ~ScaleGuard() { HtmlFont::fontScale = saved; }
    double saved;
};

// A document file in a scratch directory of its own, for an HtmlFile to
// write.
class ScratchDocument {
public:
    ScratchDocument() : dir("html-test"), path(dir.file("document.html")) {
        file.open(path.c_str(), "wb");
    }

    HtmlFile* out() { return &file; }

    // Closes the document and returns its bytes.
    std::string contents() {
        file.close();
        return readWholeFile(path);
    }

private:
    ScratchDirectory dir;
    std::string path;
    HtmlFile file;
};

// Shows letters as one fragment at device (x, y): every glyph carries the
// text encoding's name of its byte and advances 6 units. A null font name is
// a font without a name.
inline void showLetters(PageText* page, const char* fontName, double x, double y, double size,
                        const char* letters, double red = 0) {
    ByteString name(fontName ? fontName : "");
    page->beginFragmentAt(y, size, fontName ? &name : nullptr, red, 0, 0, false);
    for (const char* p = letters; *p; ++p, x += 6)
        page->addGlyph(x, 6, Latin1Text::glyphNames[static_cast<unsigned char>(*p)]);
    page->endFragment();
}
