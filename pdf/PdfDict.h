// A PdfDict is the reference-counted container behind a dictionary object and
// the dictionary of every stream. Entries keep the order in which they were
// inserted; a key may occur more than once, and lookups find the first. The
// dictionary owns its keys (zero-terminated, without the slash) and the
// payloads of its values. Values may be references: value() resolves them,
// rawValue() does not. The last release() deletes the dictionary.
#pragma once

#include "pdf/PdfObject.h"

class PdfDict {
public:
    PdfDict();
    ~PdfDict();

    PdfDict(const PdfDict&) = delete;
    PdfDict& operator=(const PdfDict&) = delete;

    // Takes ownership of key (allocated with checkedAlloc, e.g. copyCString)
    // and of the value's payload; value is left None.
    void insert(char* key, PdfObject* value);
    int count() const { return used; }
    // Key of entry i, still owned by the dictionary; null outside 0..count-1.
    char* keyAt(int i) const;
    // The first entry with that key, resolved or not; a null object when no
    // entry has the key.
    PdfObject* value(const char* key, PdfObject* out) const;
    PdfObject* rawValue(const char* key, PdfObject* out) const;
    // The first entry with that key, resolved, when it is an integer;
    // otherwise when it is absent or of another kind.
    int intValue(const char* key, int otherwise) const;
    // Entry i, resolved or not; a null object outside 0..count-1.
    PdfObject* valueAt(int i, PdfObject* out) const;
    PdfObject* rawValueAt(int i, PdfObject* out) const;
    // True when the first Type entry is, as stored, the name typeName; an
    // indirect Type never matches.
    bool hasType(const char* typeName) const;

    int addRef() { return ++refCount; }
    int release() { return --refCount; }

private:
    struct Entry {
        char* key;
        PdfObject value;
    };

    const Entry* find(const char* key) const;

    Entry* entries;
    int capacity;
    int used;
    int refCount;
};
