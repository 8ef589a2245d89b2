/*
 * Checks a page's Annots and Contents entries at construction and interprets the contents on
 * request. An entry of the wrong kind is reported and replaced by null, so render(), which does
 * not consult valid, finds no content to run on such a page.
 */
#include "pdf/PdfPage.h"

#include "base/ErrorReport.h"
#include "content/ContentInterpreter.h"
#include "pdf/InheritableAttributes.h"
#include "pdf/PdfDict.h"

namespace {

const int fullTurn = 360;

// Corrects by one turn at most, so the sum must lie between -360 and 719 to land in 0 to 359: 270
// + 180 = 450 gives 90, and 0 - 90 gives 270.
int combinedRotation(int pageRotation, int extra) {
    int r = pageRotation + extra;
    if (r > fullTurn - 1)
        r -= fullTurn;
    else if (r < 0)
        r += fullTurn;
    return r;
}

} // namespace

PdfPage::PdfPage(int pageNumber, PdfDict* pageDict, InheritableAttributes* attrs)
    : number(pageNumber), attributes(attrs), valid(true) {
    pageDict->rawValue("Annots", &annots);
    if (!isReferenceArrayOrNull(annots)) {
        reportError(-1, "Page annotations object (page %d) is wrong type (%s)", number,
                    annots.kindName());
        // Cleared only after the report, which still needs the rejected object's kind.
        annots.setNull();
        contents.setNull();
        valid = false;
        return;
    }
    pageDict->rawValue("Contents", &contents);
    if (!isReferenceArrayOrNull(contents)) {
        reportError(-1, "Page contents object (page %d) is wrong type (%s)", number,
                    contents.kindName());
        contents.setNull();
        valid = false;
    }
}

PdfPage::~PdfPage() = default;

// A reference passes whatever it points to; its target is not looked at here.
bool PdfPage::isReferenceArrayOrNull(const PdfObject& obj) {
    return obj.isRef() || obj.isArray() || obj.isNull();
}

PdfObject* PdfPage::annotations(PdfObject* out) const {
    return annots.resolve(out);
}

PdfObject* PdfPage::rawContents(PdfObject* out) const {
    return contents.duplicate(out);
}

void PdfPage::render(OutputDev* dev, int resolution, int rotation, FontCache* fontCache) {
    int rotate = combinedRotation(attributes->getRotation(), rotation);
    const PageBox* crop = attributes->hasCropBox() ? &attributes->getCropBox() : nullptr;
    ContentInterpreter* interpreter =
        new ContentInterpreter(dev, number, attributes->getResourceDict(), resolution,
                               attributes->getPageBox(), crop, rotate, fontCache);
    PdfObject resolved;
    contents.resolve(&resolved);
    // Null contents mean a blank page, not an error.
    if (!resolved.isNull())
        interpreter->runContent(&resolved);
    delete interpreter;
}
