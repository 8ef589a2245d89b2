/*
 * Keeps loaded objects in a map, with their keys queued in the order they came; find leaves that
 * queue alone, so age and not use decides what is dropped.
 */
#include "pdf/LoadedObjectCache.h"

#include <utility>

const PdfObject* LoadedObjectCache::find(int num, int gen) const {
    auto it = objects.find(keyOf(num, gen));
    return it == objects.end() ? nullptr : &it->second.object;
}

void LoadedObjectCache::keep(int num, int gen, const PdfObject* object, int64_t cost) {
    uint64_t key = keyOf(num, gen);
    if (objects.count(key))
        return;
    Kept kept;
    object->duplicate(&kept.object);
    kept.cost = cost;
    objects.emplace(key, std::move(kept));
    order.push_back(key);
    used += cost;
    // The newest object stays even if it alone exceeds the budget: with a budget of 100, costs of
    // 60 and then 150 leave only the second, and used at 150.
    while (used > budget && order.size() > 1)
        dropOldest();
}

void LoadedObjectCache::dropOldest() {
    uint64_t key = order.front();
    order.pop_front();
    auto it = objects.find(key);
    if (it == objects.end())
        return;
    used -= it->second.cost;
    objects.erase(it);
}
