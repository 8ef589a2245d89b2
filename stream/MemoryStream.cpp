/*
 * Copies blocks from borrowed bytes, stopping at their end; a negative length counts as 0.
 */
#include "stream/MemoryStream.h"

#include <cstring>

MemoryStream::MemoryStream(const uint8_t* data, int64_t n) : bytes(data), length(n > 0 ? n : 0), at(0) {}

int MemoryStream::read(uint8_t* buffer, int count) {
    int64_t left = length - at;
    // left is narrowed only when at most count, so it fits.
    int n = count < left ? count : static_cast<int>(left);
    if (n <= 0)
        return 0;
    memcpy(buffer, bytes + at, static_cast<size_t>(n));
    at += n;
    return n;
}
