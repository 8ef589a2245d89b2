/*
 * Wraps malloc, realloc and free so that a failed request ends the process through outOfMemory()
 * instead of returning null.
 */
#include "base/Memory.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void outOfMemory() {
    fputs("Out of memory\n", stderr);
    exit(1);
}

void* checkedAlloc(size_t n) {
    if (n == 0)
        return nullptr;
    void* p = malloc(n);
    if (!p)
        outOfMemory();
    return p;
}

void* checkedRealloc(void* p, size_t n) {
    if (n == 0) {
        free(p);
        return nullptr;
    }
    void* q = p ? realloc(p, n) : malloc(n);
    if (!q)
        outOfMemory();
    return q;
}

void checkedFree(void* p) { free(p); }

char* copyCString(const char* s) {
    size_t n = strlen(s) + 1;
    char* copy = static_cast<char*>(checkedAlloc(n));
    memcpy(copy, s, n);
    return copy;
}

// Adds step while capacity is below 8 * step, then half: with step 8, 56 becomes 64 and 64 becomes
// 96. Growth past INT_MAX ends the program.
int grownCapacity(int capacity, int step) {
    if (capacity < 8 * step)
        return capacity + step;
    if (capacity > INT_MAX - capacity / 2)
        outOfMemory();
    return capacity + capacity / 2;
}
