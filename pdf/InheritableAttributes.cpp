/*
 * Works out the attributes in force at one page tree node. The constructor starts from the
 * parent's values, or from the defaults at the root, and lets usable entries of the node replace
 * them; an unusable entry leaves the inherited value standing. Crop significance is not inherited
 * but computed anew, so both boxes must be read first.
 */
#include "pdf/InheritableAttributes.h"

#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"

namespace {

const PageBox defaultMediaBox = {0, 0, 612, 792};
// Zero width makes hasCropBox false until some node sets a real crop box.
const PageBox noCropBox = {0, 0, 0, 0};
const int fullTurn = 360;

} // namespace

InheritableAttributes::InheritableAttributes(const InheritableAttributes* parent, PdfDict* node)
    : mediaBox(parent ? parent->mediaBox : defaultMediaBox),
      cropBox(parent ? parent->cropBox : noCropBox), cropIsSignificant(false),
      rotation(parent ? parent->rotation : 0) {
    if (parent)
        parent->resources.duplicate(&resources);
    else
        resources.setNull();

    readBox(node, "MediaBox", &mediaBox);
    readBox(node, "CropBox", &cropBox);
    cropIsSignificant = hasCropBox() && cropCutsMoreThanAQuarter();

    PdfObject obj;
    node->value("Rotate", &obj);
    if (obj.isInt()) {
        rotation = obj.intValue() % fullTurn;
        // The remainder keeps the sign of the dividend: -90 stays -90 and becomes 270 here, while
        // 450 has already become 90.
        if (rotation < 0)
            rotation += fullTurn;
    }

    node->value("Resources", &obj);
    if (obj.isDict())
        resources = std::move(obj);
}

PdfDict* InheritableAttributes::getResourceDict() const {
    return resources.isDict() ? resources.dictValue() : nullptr;
}

// An array of exactly four elements replaces each coordinate that is given as
// a number; anything else leaves the inherited box.
void InheritableAttributes::readBox(PdfDict* node, const char* key, PageBox* box) {
    PdfObject array;
    node->value(key, &array);
    if (array.isArray() && array.arrayCount() == 4) {
        double* coordinates[4] = {&box->x1, &box->y1, &box->x2, &box->y2};
        for (int i = 0; i < 4; ++i) {
            PdfObject element;
            array.arrayItem(i, &element);
            if (element.isNumber())
                *coordinates[i] = element.numberValue();
        }
    }
}

bool InheritableAttributes::cropCutsMoreThanAQuarter() const {
    // The limit is a quarter of the crop box, not of the media box: a crop from 0 to 400 in a
    // media box from 0 to 612 gives 100, and the 212 cut off on the right exceeds it.
    double w = 0.25 * (cropBox.x2 - cropBox.x1);
    double h = 0.25 * (cropBox.y2 - cropBox.y1);
    return cropBox.x1 - mediaBox.x1 > w || mediaBox.x2 - cropBox.x2 > w ||
           cropBox.y1 - mediaBox.y1 > h || mediaBox.y2 - cropBox.y2 > h;
}
