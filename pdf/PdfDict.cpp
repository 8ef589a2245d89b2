/*
 * Holds the entries of a dictionary in one growing block and searches it from the front, so the
 * cost of a lookup grows with the number of entries. Lookups by key go through find, and those
 * that return an object turn a miss into a null object, as the accessors by index do for an index
 * out of range.
 */
#include "pdf/PdfDict.h"

#include "base/Memory.h"

#include <cstring>
#include <new>
#include <utility>

namespace {
const int growthStep = 8;
}

PdfDict::PdfDict() : entries(nullptr), capacity(0), used(0), refCount(1) {}

PdfDict::~PdfDict() {
    for (int i = 0; i < used; ++i) {
        // An Entry holds its key as a plain pointer, so destroying the entry releases the value
        // but not the key. The destructor is called by hand because freeing the raw block runs
        // none.
        checkedFree(entries[i].key);
        entries[i].~Entry();
    }
    checkedFree(entries);
}

// The slots are raw storage. Growing relocates the entries with the block, as
// PdfArray does its elements: a PdfObject holds no pointer into itself.
void PdfDict::insert(char* key, PdfObject* value) {
    if (used + 1 > capacity) {
        capacity = grownCapacity(capacity, growthStep);
        entries = static_cast<Entry*>(checkedRealloc(
            static_cast<void*>(entries), static_cast<size_t>(capacity) * sizeof(Entry)));
    }
    // No search for an equal key is made here: a second entry of the same key is stored, but find
    // stops before it.
    new (&entries[used]) Entry{key, std::move(*value)};
    ++used;
}

char* PdfDict::keyAt(int i) const {
    return i >= 0 && i < used ? entries[i].key : nullptr;
}

const PdfDict::Entry* PdfDict::find(const char* key) const {
    for (int i = 0; i < used; ++i)
        if (!strcmp(entries[i].key, key))
            return &entries[i];
    return nullptr;
}

PdfObject* PdfDict::value(const char* key, PdfObject* out) const {
    const Entry* e = find(key);
    return e ? e->value.resolve(out) : out->setNull();
}

int PdfDict::intValue(const char* key, int otherwise) const {
    PdfObject v;
    value(key, &v);
    // An absent key arrives here as null, which is no integer, so it gives the same result as a
    // value of the wrong kind.
    return v.isInt() ? v.intValue() : otherwise;
}

PdfObject* PdfDict::rawValue(const char* key, PdfObject* out) const {
    const Entry* e = find(key);
    return e ? e->value.duplicate(out) : out->setNull();
}

PdfObject* PdfDict::valueAt(int i, PdfObject* out) const {
    if (i < 0 || i >= used)
        return out->setNull();
    return entries[i].value.resolve(out);
}

PdfObject* PdfDict::rawValueAt(int i, PdfObject* out) const {
    if (i < 0 || i >= used)
        return out->setNull();
    return entries[i].value.duplicate(out);
}

bool PdfDict::hasType(const char* typeName) const {
    const Entry* e = find("Type");
    return e && e->value.hasName(typeName);
}
