#include "pdf/PdfArray.h"

#include "base/Memory.h"

namespace {
const int growthStep = 8;
}

PdfArray::PdfArray() : elements(nullptr), capacity(0), used(0), refCount(1) {}

PdfArray::~PdfArray() {
    for (int i = 0; i < used; ++i)
        elements[i].clear();
    checkedFree(elements);
}

void PdfArray::append(PdfObject* element) {
    if (used + 1 > capacity) {
        capacity += growthStep;
        elements = static_cast<PdfObject*>(
            checkedRealloc(elements, static_cast<size_t>(capacity) * sizeof(PdfObject)));
    }
    elements[used++] = *element;
}

PdfObject* PdfArray::item(int i, PdfObject* out) const {
    if (i < 0 || i >= used)
        return out->setNull();
    return elements[i].resolve(out);
}

PdfObject* PdfArray::rawItem(int i, PdfObject* out) const {
    if (i < 0 || i >= used)
        return out->setNull();
    return elements[i].duplicate(out);
}
