// A PdfArray is the reference-counted container behind an array object. It
// owns the payloads of its elements, which it stores by value in the order
// they were appended; an element may be a reference, which stays one until a
// caller asks for the resolved value with item(). The last release() deletes
// the array and with it every element.
#pragma once

#include "pdf/PdfObject.h"

class PdfArray {
public:
    PdfArray();
    ~PdfArray();

    PdfArray(const PdfArray&) = delete;
    PdfArray& operator=(const PdfArray&) = delete;

    // The array takes the payload over; element is left None.
    void append(PdfObject* element);
    int count() const { return used; }
    // Element i, resolved or duplicated into out; a null object when i lies
    // outside 0..count-1.
    PdfObject* item(int i, PdfObject* out) const;
    PdfObject* rawItem(int i, PdfObject* out) const;

    int addRef() { return ++refCount; }
    int release() { return --refCount; }

private:
    PdfObject* elements;
    int capacity;
    int used;
    int refCount;
};
