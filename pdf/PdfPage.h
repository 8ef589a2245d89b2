// One leaf of the page tree: its number, its inherited attributes and its
// Annots and Contents entries, kept as stored (unresolved) until the page is
// rendered. A page with an Annots or Contents entry of the wrong kind is not
// valid, and makes the catalog not valid.
//
// The page owns its attributes and both entry objects. Its content streams
// and annotations are loaded afresh each time they are used.
#pragma once

#include "pdf/PdfObject.h"

#include <memory>

class FontCache;
class InheritableAttributes;
class OutputDev;
class PdfDict;

class PdfPage {
public:
    // Takes over attributes.
    PdfPage(int number, PdfDict* pageDict, InheritableAttributes* attributes);
    ~PdfPage();

    PdfPage(const PdfPage&) = delete;
    PdfPage& operator=(const PdfPage&) = delete;

    bool isValid() const { return valid; }
    int getNumber() const { return number; }
    const InheritableAttributes* getAttributes() const { return attributes.get(); }
    // The Annots entry resolved into out (empty).
    PdfObject* annotations(PdfObject* out) const;
    // The Contents entry as stored, duplicated into out (empty).
    PdfObject* rawContents(PdfObject* out) const;

    // Interprets the page's content on dev; rotation is added to the page's
    // own.
    void render(OutputDev* dev, int resolution, int rotation, FontCache* fontCache = nullptr);

private:
    static bool isReferenceArrayOrNull(const PdfObject& obj);

    int number;
    std::unique_ptr<InheritableAttributes> attributes;
    PdfObject annots;
    PdfObject contents;
    bool valid;
};
