// The text of a font's codes, from its ToUnicode stream: each code maps to
// one or more Unicode characters (several for a ligature). The map holds the
// stream's bfchar entries and both forms of its bfrange entries; a range of
// the string form counts the last character of its destination up from the
// low code (a character beyond FFFF as one, not its low half), an array
// range gives one destination per code. Destinations are UTF-16BE; a
// one-byte destination is read as the character of that value.
//
// Built once with its font and never changed; the FontInfo owns it. Reading
// is bounded in entries (also by the MapEntryBudget shared by all fonts)
// and in the length of a destination; a destination
// of odd length (other than one byte) is dropped, and an unpaired surrogate
// comes out as itself, for the reader of the text to drop.
#pragma once

#include "base/ByteString.h"
#include "base/GVector.h"
#include "fonts/RangeIndex.h"

class PdfObject;

class ToUnicodeMap {
public:
    // The map of a stream object; never null.
    static ToUnicodeMap* fromStream(PdfObject* stream);

    // The characters of code into chars (at most max); their count, 0 when
    // the map has no entry for the code.
    int lookup(unsigned code, unsigned* chars, int max) const;
    int entryTotal() const { return entries.size(); }

    static constexpr int maxEntries = 100000;
    // Longest destination in bytes: 16 UTF-16 units.
    static constexpr int maxDestination = 32;
    // Most characters that one code can stand for.
    static constexpr int maxChars = maxDestination / 2;

    struct Entry {
        unsigned first = 0;
        unsigned last = 0;
        int offset = 0;      // of the destination in the pool
        int length = 0;      // of the destination in bytes
        bool counts = false; // a range of the string form
    };

private:
    ToUnicodeMap() {}

public:
    ~ToUnicodeMap();
    ToUnicodeMap(const ToUnicodeMap&) = delete;
    ToUnicodeMap& operator=(const ToUnicodeMap&) = delete;

private:
    void add(unsigned first, unsigned last, const ByteString* destination, bool counts);

    GVector<Entry> entries; // in reading order: a later one wins
    RangeIndex index;
    ByteString pool;
};

// UTF-16BE units (n bytes at s) decoded into characters; at most max. A
// surrogate that has no partner is kept as its own value.
int decodeUtf16(const unsigned char* s, int n, unsigned* chars, int max);
