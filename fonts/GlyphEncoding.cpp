#include "fonts/GlyphEncoding.h"

#include "base/Memory.h"

#include <cstring>

// The index mixes the first two bytes only, read as unsigned so that names
// with bytes above 127 still land inside the table.
int GlyphEncoding::hashIndex(const char* name) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    unsigned h = p[0];
    if (p[0] != 0 && p[1] != 0)
        h = h * 61 + p[1];
    return static_cast<int>(h % hashSize);
}

GlyphEncoding::GlyphEncoding() : size(256), owned(true) {
    names = static_cast<const char**>(checkedAlloc(size * sizeof(const char*)));
    for (int code = 0; code < size; ++code)
        names[code] = nullptr;
    clearHash();
}

GlyphEncoding::GlyphEncoding(const char* const* table, int tableSize)
    : names(const_cast<const char**>(table)), size(tableSize), owned(false) {
    clearHash();
    for (int code = 0; code < size; ++code) {
        if (names[code])
            insert(code, names[code]);
    }
}

GlyphEncoding::GlyphEncoding(const GlyphEncoding* other) : size(other->size), owned(true) {
    names = static_cast<const char**>(checkedAlloc(size * sizeof(const char*)));
    for (int code = 0; code < size; ++code)
        names[code] = other->names[code] ? copyCString(other->names[code]) : nullptr;
    memcpy(hash, other->hash, sizeof(hash));
}

GlyphEncoding::~GlyphEncoding() {
    if (!owned)
        return;
    for (int code = 0; code < size; ++code)
        checkedFree(const_cast<char*>(names[code]));
    checkedFree(names);
}

void GlyphEncoding::clearHash() {
    for (int i = 0; i < hashSize; ++i)
        hash[i] = emptySlot;
}

bool GlyphEncoding::slotHoldsName(int slot, const char* name) const {
    return slot >= 0 && slot < size && names[slot] && strcmp(names[slot], name) == 0;
}

// The first free or deleted slot on the probe path takes the code; a slot
// that already holds the same name keeps the higher of the two codes. A full
// table stores nothing.
void GlyphEncoding::insert(int code, const char* name) {
    int i = hashIndex(name);
    for (int probes = 0; probes < hashSize; ++probes) {
        int slot = hash[i];
        if (slot == emptySlot || slot == deletedSlot) {
            hash[i] = static_cast<int16_t>(code);
            return;
        }
        if (slotHoldsName(slot, name)) {
            if (slot < code)
                hash[i] = static_cast<int16_t>(code);
            return;
        }
        i = (i + 1) % hashSize;
    }
}

int GlyphEncoding::codeOf(const char* name) const {
    int i = hashIndex(name);
    for (int probes = 0; probes < hashSize; ++probes) {
        int slot = hash[i];
        if (slot == emptySlot)
            return -1;
        if (slotHoldsName(slot, name))
            return slot;
        i = (i + 1) % hashSize;
    }
    return -1;
}

int GlyphEncoding::findSlotOfCode(int code, const char* name) const {
    int i = hashIndex(name);
    for (int probes = 0; probes < hashSize; ++probes) {
        if (hash[i] == code)
            return i;
        i = (i + 1) % hashSize;
    }
    return -1;
}

// A borrowed table must not be written to or freed: the encoding first
// makes its own copy of the names.
void GlyphEncoding::takeOwnership() {
    const char** own = static_cast<const char**>(checkedAlloc(size * sizeof(const char*)));
    for (int code = 0; code < size; ++code)
        own[code] = names[code] ? copyCString(names[code]) : nullptr;
    names = own;
    owned = true;
}

void GlyphEncoding::setGlyphName(int code, char* name) {
    if (code < 0 || code >= size || !name) {
        checkedFree(name);
        return;
    }
    if (!owned)
        takeOwnership();
    if (names[code]) {
        int slot = findSlotOfCode(code, names[code]);
        if (slot >= 0)
            hash[slot] = deletedSlot;
        checkedFree(const_cast<char*>(names[code]));
    }
    names[code] = name;
    insert(code, name);
}
