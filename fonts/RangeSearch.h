// The lookup that the font maps share. A CMap, a ToUnicode map and a CID
// width table each keep their entries as ranges of codes sorted by first
// code, with the order of reading as the tie-break, so that a later entry
// wins over an earlier one with the same start. The range for a code is the
// nearest one starting at or below it that still covers it; ranges that
// start nearer but end before the code are passed over, up to a bound far
// beyond what real maps nest, so that a lookup stays short in any map.
#pragma once

#include "base/GVector.h"

#include <algorithm>

constexpr int maxRangeLookBack = 4096;

// The sort order of the tables: by first code, then by order of reading.
template <class Range> bool startsBefore(const Range& a, const Range& b) {
    if (a.first != b.first)
        return a.first < b.first;
    return a.order < b.order;
}

// key holds the code (and the greatest order) in its sort fields; covers
// says whether a range holds the code, inGroup whether the search may go on
// past it (ranges of another group, such as another code length, end it).
template <class Range, class Before, class Covers, class InGroup>
const Range* findCoveringRange(const GVector<Range>& ranges, const Range& key, Before before,
                               Covers covers, InGroup inGroup) {
    const Range* end = std::upper_bound(ranges.begin(), ranges.end(), key, before);
    int steps = 0;
    for (const Range* r = end; r != ranges.begin() && steps < maxRangeLookBack; ++steps) {
        --r;
        if (!inGroup(*r))
            return nullptr;
        if (covers(*r))
            return r;
    }
    return nullptr;
}
