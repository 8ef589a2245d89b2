// Checked raw allocation for the whole converter: arrays of numbers, tables
// and zero-terminated strings come from here. Running out of memory is never
// survived: the functions print "Out of memory\n" on standard error and end
// the program with status 1, so callers never test for null (except for the
// deliberate null of a zero-sized request).
#pragma once

#include <cstddef>

// n = 0 gives null without touching the allocator.
void* checkedAlloc(size_t n);
// n = 0 frees p (null allowed) and gives null; otherwise resizes or allocates.
void* checkedRealloc(void* p, size_t n);
void checkedFree(void* p);
// A checkedAlloc copy of s with its terminating zero; free with checkedFree.
char* copyCString(const char* s);
// Lets a std::unique_ptr own a checkedAlloc block:
// std::unique_ptr<int[], CheckedFree> table(static_cast<int*>(checkedAlloc(n)));
struct CheckedFree {
    void operator()(void* p) const { checkedFree(p); }
};

// Prints "Out of memory\n" on standard error and ends the program with status
// 1. The converter also makes it the handler of a failed object allocation,
// so that running out of memory ends every run the same way.
[[noreturn]] void outOfMemory();
