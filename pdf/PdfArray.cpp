#include "pdf/PdfArray.h"

#include "base/Memory.h"

#include <new>
#include <utility>

namespace {
const int growthStep = 8;
}

PdfArray::PdfArray() : elements(nullptr), capacity(0), used(0), refCount(1) {}

PdfArray::~PdfArray() {
    for (int i = 0; i < used; ++i)
        elements[i].~PdfObject();
    checkedFree(elements);
}

// The slots are raw storage: elements are move-constructed into a new block
// and destroyed in the old one, never copied bytewise.
void PdfArray::append(PdfObject* element) {
    if (used + 1 > capacity) {
        int grown = capacity + growthStep;
        PdfObject* moved =
            static_cast<PdfObject*>(checkedAlloc(static_cast<size_t>(grown) * sizeof(PdfObject)));
        for (int i = 0; i < used; ++i) {
            new (&moved[i]) PdfObject(std::move(elements[i]));
            elements[i].~PdfObject();
        }
        checkedFree(elements);
        elements = moved;
        capacity = grown;
    }
    new (&elements[used]) PdfObject(std::move(*element));
    ++used;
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
