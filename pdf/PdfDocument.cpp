/*
 * Opens a PDF file and renders a range of its pages. The constructor runs open, which goes from
 * the file to the cross-reference table to the catalog and stops at the first step that fails;
 * renderPages does nothing unless all of them succeeded. Each page then passes through link
 * reading, rendering, handing over the links and finishing, in that order, with one font cache
 * shared by all pages.
 */
#include "pdf/PdfDocument.h"

#include "base/ErrorReport.h"
#include "content/OutputDev.h"
#include "fonts/FontCache.h"
#include "pdf/DocCatalog.h"
#include "pdf/LinkList.h"
#include "pdf/PdfPage.h"
#include "pdf/XrefTable.h"
#include "stream/FileStream.h"

namespace {

// The name as given, then all in lower case, then all in upper case.
FILE* openInAnyCase(const ByteString* name) {
    FILE* f = fopen(name->cString(), "rb");
    if (f)
        return f;
    ByteString* lower = name->copy()->toLowerCase();
    f = fopen(lower->cString(), "rb");
    delete lower;
    if (f)
        return f;
    ByteString* upper = name->copy()->toUpperCase();
    f = fopen(upper->cString(), "rb");
    delete upper;
    return f;
}

} // namespace

PdfDocument::PdfDocument(ByteString* name)
    : fileName(name), file(nullptr), xref(nullptr), catalog(nullptr), links(nullptr),
      fonts(new FontCache()), valid(false) {
    // Every pointer is already set when open runs, so a return halfway leaves null for what was
    // not built, and the destructor can delete the rest.
    valid = open();
}

PdfDocument::~PdfDocument() {
    fonts.reset();
    delete catalog;
    delete xref;
    if (file)
        fclose(file);
    delete fileName;
    delete links;
}

bool PdfDocument::open() {
    file = openInAnyCase(fileName);
    if (!file) {
        reportError(-1, "Couldn't open file '%s'", fileName->cString());
        return false;
    }

    // From the header on, every offset of the file counts from its "%".
    PdfObject noDict;
    noDict.setNull();
    FileStream* whole = new FileStream(file, 0, -1, &noDict);
    whole->findHeader();
    xref = new XrefTable(whole);
    // Only the stream ends here; the FILE under it stays open until the destructor closes it,
    // after the catalog and the table are gone.
    delete whole;
    if (!xref->isValid()) {
        reportError(-1, "Couldn't read xref table");
        return false;
    }

    PdfObject catalogObj;
    xref->catalogObject(&catalogObj);
    catalog = new DocCatalog(&catalogObj);
    if (!catalog->isValid()) {
        reportError(-1, "Couldn't read page catalog");
        return false;
    }
    return true;
}

int PdfDocument::pageCount() const {
    // The catalog is null when open failed at the file or at the table.
    return catalog ? catalog->pageCount() : 0;
}

void PdfDocument::renderPages(OutputDev* dev, int first, int last, int resolution, int rotation) {
    if (!valid)
        return;
    // The messages of opening the document end their window here, those of
    // each page with the page.
    endMessageWindow();
    for (int n = first; n <= last; ++n) {
        PdfPage* page = catalog->page(n);
        if (!page)
            continue;
        readLinks(page);
        page->render(dev, resolution, rotation, fonts.get());
        for (int i = 0; i < links->count(); ++i)
            dev->addLink(links->linkAt(i), catalog);
        dev->finishPage();
        endMessageWindow();
    }
}

void PdfDocument::readLinks(const PdfPage* page) {
    // The links handed to the device for the page before end here, so their pointers must not be
    // used once the next page begins. On the first page links is null and the delete does nothing.
    delete links;
    PdfObject annots;
    page->annotations(&annots);
    links = new LinkList(annots, catalog->baseUri());
}
