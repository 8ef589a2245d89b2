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

// The slots are raw storage. Growing relocates the elements with the block:
// a PdfObject holds no pointer into itself, so its bytes at the new place
// are the same object, and nothing is left behind to destroy. Moving them
// one by one instead would copy a long Kids array at every step of 8.
void PdfArray::append(PdfObject* element) {
    if (used + 1 > capacity) {
        capacity += growthStep;
        elements = static_cast<PdfObject*>(checkedRealloc(
            static_cast<void*>(elements), static_cast<size_t>(capacity) * sizeof(PdfObject)));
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
