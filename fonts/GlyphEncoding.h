// A GlyphEncoding maps one-byte character codes (and, for the built-in
// tables, a few extension codes above 255) to glyph names, and glyph names
// back to codes through a reverse hash of 419 slots with linear probing.
//
// An encoding either owns its names (the empty and the copied ones, and every
// one that setGlyphName has written to) or borrows a static name table (the
// built-in encodings). Owned names are checkedAlloc strings freed with the
// encoding. When two codes carry the same name, the reverse lookup answers
// the higher code. Callers keep codes passed to nameOf inside getSize().
#pragma once

#include <cstdint>

class GlyphEncoding {
public:
    enum { hashSize = 419, emptySlot = -1, deletedSlot = -2 };

    // 256 codes without names, owned.
    GlyphEncoding();
    // Borrows a static table of `size` names (null for a code without one);
    // every named code is entered into the hash in ascending order.
    GlyphEncoding(const char* const* table, int size);
    // A deep copy: the names are duplicated, the hash slots copied unchanged.
    explicit GlyphEncoding(const GlyphEncoding* other);
    ~GlyphEncoding();

    GlyphEncoding(const GlyphEncoding&) = delete;
    GlyphEncoding& operator=(const GlyphEncoding&) = delete;

    GlyphEncoding* copy() const { return new GlyphEncoding(this); }

    int getSize() const { return size; }
    bool ownsNames() const { return owned; }
    const char* nameOf(int code) const { return names[code]; }
    // The code that carries `name`, or -1.
    int codeOf(const char* name) const;
    // Gives `code` the name, taking ownership of it (a checkedAlloc string).
    // Codes outside the table are ignored and the name freed.
    void setGlyphName(int code, char* name);

    // The first slot probed for a name; always in 0..418.
    static int hashIndex(const char* name);
    // Contents of a hash slot: a code, emptySlot or deletedSlot.
    int hashSlot(int i) const { return hash[i]; }

private:
    void clearHash();
    void insert(int code, const char* name);
    int findSlotOfCode(int code, const char* name) const;
    bool slotHoldsName(int slot, const char* name) const;
    void takeOwnership();

    const char** names;
    int size;
    bool owned;
    int16_t hash[hashSize];
};
