// The lookup that the font maps share. A CMap, a ToUnicode map and a CID
// width table each read ranges of codes (or CIDs) that may overlap: a map
// taken in through usecmap is overridden by the entries that follow it, and
// a hostile map can pile up any number of ranges over one code. The index
// turns the ranges, in the order they were read, into disjoint pieces, each
// naming the range that the last reading put there, so that a lookup is one
// binary search however the ranges overlap.
//
// A map adds its ranges while it reads them, calls build once, and then only
// finds. The index owns its pieces; the ranges' values stay with the map,
// which knows them by the number of the add that brought them.
#pragma once

#include "base/GVector.h"

#include <cstdint>

class RangeIndex {
public:
    RangeIndex();
    ~RangeIndex();

    RangeIndex(const RangeIndex&) = delete;
    RangeIndex& operator=(const RangeIndex&) = delete;

    // The next range (numbered from 0 in the order of the adds); first <=
    // last.
    void add(uint64_t first, uint64_t last);
    // Makes the pieces; the ranges added are forgotten.
    void build();
    // The number of the range that holds key, or -1.
    int find(uint64_t key) const;

    struct Piece {
        uint64_t first = 0;
        uint64_t last = 0;
        int range = -1;
    };

private:
    struct Span {
        uint64_t first;
        uint64_t last;
    };

    Span* spans;
    int spanCount;
    int spanCapacity;
    GVector<Piece> pieces;
};
