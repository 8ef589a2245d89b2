#include "pdf/PdfPage.h"

#include "base/ErrorReport.h"
#include "content/GraphicsState.h"
#include "content/OutputDev.h"
#include "pdf/InheritableAttributes.h"
#include "pdf/PdfDict.h"

namespace {

const int fullTurn = 360;

int combinedRotation(int pageRotation, int extra) {
    int r = pageRotation + extra;
    if (r > fullTurn - 1)
        r -= fullTurn;
    else if (r < 0)
        r += fullTurn;
    return r;
}

// Stands in for the content interpreter, with its arguments, until the
// interpreter exists: the page's set-up and teardown as the interpreter does
// them (with the crop rectangle as a clip when there is a crop box); the
// content itself is not read.
void framePageWithoutContent(OutputDev* dev, int number, PdfDict*, int resolution,
                             const PageBox& box, bool hasCropBox, const PageBox& crop,
                             int rotate) {
    GraphicsState* state = new GraphicsState(resolution, box.x1, box.y1, box.x2, box.y2, rotate,
                                             dev->usesTopDownCoordinates());
    dev->beginPage(number, state);
    dev->setDefaultMatrix(state->getCTM());
    dev->refreshAll(state);
    if (hasCropBox) {
        state->pathMoveTo(crop.x1, crop.y1);
        state->pathLineTo(crop.x2, crop.y1);
        state->pathLineTo(crop.x2, crop.y2);
        state->pathLineTo(crop.x1, crop.y2);
        state->pathClose();
        dev->clipPath(state);
        state->pathClear();
    }
    if (dev->deviceTag() != OutputDev::pageLoopFinishesTag)
        dev->finishPage();
    delete state;
}

} // namespace

PdfPage::PdfPage(int pageNumber, PdfDict* pageDict, InheritableAttributes* attrs)
    : number(pageNumber), attributes(attrs), valid(true) {
    pageDict->rawValue("Annots", &annots);
    if (!isReferenceArrayOrNull(annots)) {
        reportError(-1, "Page annotations object (page %d) is wrong type (%s)", number,
                    annots.kindName());
        annots.clear();
        annots.setNull();
        contents.setNull();
        valid = false;
        return;
    }
    pageDict->rawValue("Contents", &contents);
    if (!isReferenceArrayOrNull(contents)) {
        reportError(-1, "Page contents object (page %d) is wrong type (%s)", number,
                    contents.kindName());
        contents.clear();
        contents.setNull();
        valid = false;
    }
}

PdfPage::~PdfPage() {
    delete attributes;
    annots.clear();
    contents.clear();
}

bool PdfPage::isReferenceArrayOrNull(const PdfObject& obj) {
    return obj.isRef() || obj.isArray() || obj.isNull();
}

PdfObject* PdfPage::annotations(PdfObject* out) const { return annots.resolve(out); }

PdfObject* PdfPage::rawContents(PdfObject* out) const { return contents.duplicate(out); }

void PdfPage::render(OutputDev* dev, int resolution, int rotation) {
    int rotate = combinedRotation(attributes->getRotation(), rotation);
    framePageWithoutContent(dev, number, attributes->getResourceDict(), resolution,
                            attributes->getPageBox(), attributes->hasCropBox(),
                            attributes->getCropBox(), rotate);
}
