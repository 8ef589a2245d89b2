#include "stream/MemoryStream.h"

#include <cstring>

MemoryStream::MemoryStream(const uint8_t* data, int64_t n)
    : bytes(new uint8_t[n > 0 ? n : 1]), length(n > 0 ? n : 0), at(0) {
    if (length > 0)
        memcpy(bytes, data, static_cast<size_t>(length));
}

MemoryStream::~MemoryStream() {
    delete[] bytes;
}

int MemoryStream::read(uint8_t* buffer, int count) {
    int64_t left = length - at;
    int n = count < left ? count : static_cast<int>(left);
    if (n <= 0)
        return 0;
    memcpy(buffer, bytes + at, static_cast<size_t>(n));
    at += n;
    return n;
}
