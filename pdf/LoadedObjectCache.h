// The objects a document has loaded, kept by object number and generation
// for the rest of the run, so that resolving a reference again costs a
// lookup instead of a parse (and a damaged object reports its problems
// once). A load that gave null is kept too. The cache owns its objects and
// hands out duplicates of them.
//
// Each object counts with an estimate of its size (the bytes it was parsed
// from). Beyond the budget the objects kept longest are dropped, and loaded
// again if asked for.
#pragma once

#include "pdf/PdfObject.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

class LoadedObjectCache {
public:
    explicit LoadedObjectCache(int64_t budgetBytes) : budget(budgetBytes) {}

    LoadedObjectCache(const LoadedObjectCache&) = delete;
    LoadedObjectCache& operator=(const LoadedObjectCache&) = delete;

    // The kept object num/gen, or null when none is kept.
    const PdfObject* find(int num, int gen) const;
    // Keeps a duplicate of object.
    void keep(int num, int gen, const PdfObject* object, int64_t cost);

    int64_t bytesKept() const { return used; }

private:
    static uint64_t keyOf(int num, int gen) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(num)) << 32) | static_cast<uint32_t>(gen);
    }
    struct Kept {
        PdfObject object;
        int64_t cost;
    };
    void dropOldest();

    std::unordered_map<uint64_t, Kept> objects;
    std::deque<uint64_t> order; // oldest first
    int64_t budget;
    int64_t used = 0;
};
