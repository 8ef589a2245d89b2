#include "fonts/RangeIndex.h"

#include "base/Memory.h"

#include <algorithm>

RangeIndex::RangeIndex() : spans(nullptr), spanCount(0), spanCapacity(0) {}

RangeIndex::~RangeIndex() {
    checkedFree(spans);
}

void RangeIndex::add(uint64_t first, uint64_t last) {
    if (spanCount == spanCapacity) {
        spanCapacity = spanCapacity ? spanCapacity * 2 : 16;
        spans = static_cast<Span*>(checkedRealloc(spans, spanCapacity * sizeof(Span)));
    }
    spans[spanCount++] = Span{first, last};
}

namespace {

// The next segment at or after j that no range has claimed yet; claimed
// segments point on, and the path is shortened as it is walked.
int nextUnclaimed(int* next, int j) {
    int root = j;
    while (next[root] != root)
        root = next[root];
    while (next[j] != root) {
        int on = next[j];
        next[j] = root;
        j = on;
    }
    return root;
}

} // namespace

// The starts and the ends (plus one) of all ranges cut the codes into
// elementary segments. The ranges are painted from the last read to the
// first: each claims the segments of its extent that no later range has
// claimed, skipping claimed ones through the union-find of nextUnclaimed, so
// every segment is painted once whatever the overlap. Neighbouring segments
// of one range then join into one piece.
void RangeIndex::build() {
    int n = spanCount;
    uint64_t* points = static_cast<uint64_t*>(checkedAlloc((2 * n + 1) * sizeof(uint64_t)));
    int m = 0;
    for (int i = 0; i < n; ++i) {
        points[m++] = spans[i].first;
        points[m++] = spans[i].last + 1;
    }
    std::sort(points, points + m);
    m = static_cast<int>(std::unique(points, points + m) - points);
    int segments = m > 0 ? m - 1 : 0;
    int* owner = static_cast<int*>(checkedAlloc((segments + 1) * sizeof(int)));
    int* next = static_cast<int*>(checkedAlloc((segments + 1) * sizeof(int)));
    for (int j = 0; j <= segments; ++j) {
        owner[j] = -1;
        next[j] = j;
    }
    for (int i = n - 1; i >= 0; --i) {
        int a = static_cast<int>(std::lower_bound(points, points + m, spans[i].first) - points);
        int b = static_cast<int>(std::lower_bound(points, points + m, spans[i].last + 1) - points);
        for (int j = nextUnclaimed(next, a); j < b; j = nextUnclaimed(next, j + 1)) {
            owner[j] = i;
            next[j] = j + 1;
        }
    }
    for (int j = 0; j < segments; ++j) {
        if (owner[j] < 0)
            continue;
        Piece* lastPiece = pieces.size() > 0 ? &pieces[pieces.size() - 1] : nullptr;
        if (lastPiece && lastPiece->range == owner[j] && lastPiece->last + 1 == points[j]) {
            lastPiece->last = points[j + 1] - 1;
        } else {
            Piece piece;
            piece.first = points[j];
            piece.last = points[j + 1] - 1;
            piece.range = owner[j];
            pieces.push(piece);
        }
    }
    checkedFree(points);
    checkedFree(owner);
    checkedFree(next);
    checkedFree(spans);
    spans = nullptr;
    spanCount = spanCapacity = 0;
}

int RangeIndex::find(uint64_t key) const {
    const Piece* end = std::upper_bound(pieces.begin(), pieces.end(), key,
                                        [](uint64_t k, const Piece& p) { return k < p.first; });
    if (end == pieces.begin())
        return -1;
    const Piece* p = end - 1;
    return p->last >= key ? p->range : -1;
}
