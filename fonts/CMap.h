// The encoding of a composite font: how the bytes of a shown string split
// into codes, and which character identifier (CID) each code selects. A CMap
// is either one of the two identity maps (two-byte codes, CID = code,
// horizontal or vertical) or read from an embedded CMap stream: codespace
// ranges of one to four bytes, cidchar and cidrange mappings, the writing
// mode, and the mappings of another embedded CMap taken in first through
// UseCMap. Predefined CMaps other than the identities need data that the
// converter does not carry; they are not read.
//
// A CMap is built once with its font and never changes; the FontInfo owns it.
// Reading is bounded in entries (also by the MapEntryBudget shared by all
// fonts) and in the depth of UseCMap chains, and a chain that comes back to
// a stream already read is cut.
#pragma once

#include "base/GVector.h"
#include "fonts/RangeIndex.h"

class PdfObject;

class CMap {
public:
    // Identity-H (vertical false) or Identity-V.
    static CMap* identity(bool vertical);
    // The CMap of an embedded stream object; never null.
    static CMap* fromStream(PdfObject* stream);

    // Reads the code at the start of the n bytes at s (n >= 1): its value
    // and CID; the result is the code's length in bytes, 1 to 4. Bytes that
    // fit no codespace range make a code of the shortest range's length (as
    // far as the bytes go) with CID 0.
    int readCode(const unsigned char* s, int n, unsigned* code, unsigned* cid) const;
    bool isVertical() const { return vertical; }

    static constexpr int maxEntries = 100000;
    static constexpr int maxCodespaceRanges = 256;
    static constexpr int maxUseDepth = 8;

    struct CodespaceRange {
        int length = 0;
        unsigned char low[4] = {0, 0, 0, 0};
        unsigned char high[4] = {0, 0, 0, 0};
    };
    struct CidRange {
        unsigned first = 0;
        unsigned cid = 0;
    };

private:
    CMap() : vertical(false), budgetSpent(false), entryCount(0) {}

public:
    ~CMap();
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

private:
    // Reads stream into this map; visited holds the object numbers of the
    // chain so far, depth entries.
    void read(PdfObject* stream, int* visited, int depth);
    void readUsedCMap(PdfObject* stream, int* visited, int depth);
    void useNamed(const char* name);
    // One entry from the budget shared by all fonts; false once it is spent.
    bool takeEntry();
    void addCodespace(const CodespaceRange& range);
    void addCidRange(unsigned first, unsigned last, int length, long long cid);
    bool findCid(unsigned code, int length, unsigned* cid) const;

    bool vertical;
    bool budgetSpent;
    int entryCount;
    GVector<CodespaceRange> codespaces;
    GVector<CidRange> ranges; // in reading order: a later one wins
    RangeIndex index;         // of the ranges by code length and code
};
