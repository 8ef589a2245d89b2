// The opened PDF file. The document opens the file by name (as given, then
// in lower case, then in upper case), checks its header, builds the
// cross-reference table, which becomes the active table for all reference
// resolution, and reads the catalog with every page. It then renders a range
// of pages on an output device.
//
// The document owns its file name, the open file, the cross-reference table,
// the catalog (and through it every page), the links of the page rendered
// last and the font cache that every rendered page shares, so that each font
// is loaded once per run. A document that is not valid has already said why and renders
// nothing.
#pragma once

#include "base/ByteString.h"

#include <cstdio>
#include <memory>

class DocCatalog;
class FontCache;
class LinkList;
class OutputDev;
class PdfPage;
class XrefTable;

class PdfDocument {
public:
    // Takes over fileName.
    explicit PdfDocument(ByteString* fileName);
    ~PdfDocument();

    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool isValid() const { return valid; }
    int pageCount() const;
    // Renders pages first to last (from 1, inclusive; the caller keeps them
    // within 1 to pageCount()) on dev. Each page's links are read before its
    // content (so their messages come first) and handed to the device's
    // addLink after it; then the device's finishPage ends the page. Pages
    // that the page tree left out are passed over.
    void renderPages(OutputDev* dev, int first, int last, int resolution, int rotation);

    DocCatalog* getCatalog() const { return catalog; }
    XrefTable* getXrefTable() const { return xref; }

private:
    bool open();
    void readLinks(const PdfPage* page);

    ByteString* fileName;
    FILE* file;
    XrefTable* xref;
    DocCatalog* catalog;
    LinkList* links;
    std::unique_ptr<FontCache> fonts; // every page's fonts, loaded once
    bool valid;
};
