/*
 * Serves bytes from a block buffer whose unread part runs from pos to end. It is refilled only
 * when that part is empty, so no unread byte is overwritten.
 */
#include "lzw/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
const size_t bufferSize = 65536;
}

// An empty unread part makes the first read call refill.
ByteSource::ByteSource() : buffer(bufferSize), pos(buffer.data()), end(buffer.data()) {}

bool ByteSource::refill() {
    size_t n = readBlock(buffer.data(), buffer.size());
    pos = buffer.data();
    end = pos + n;
    return n > 0;
}

size_t ByteSource::take(uint8_t* dst, size_t n) {
    size_t done = 0;
    while (done < n) {
        if (pos == end && !refill())
            break;
        size_t piece = static_cast<size_t>(end - pos);
        if (piece > n - done)
            piece = n - done;
        memcpy(dst + done, pos, piece);
        pos += piece;
        done += piece;
    }
    return done;
}

size_t ByteSource::fetch(const uint8_t** data) {
    if (pos == end && !refill())
        return 0;
    *data = pos;
    size_t n = static_cast<size_t>(end - pos);
    // The bytes handed out stay in the buffer only until the next refill, so the caller must
    // finish with them before reading on.
    pos = end;
    return n;
}

size_t FdSource::readBlock(uint8_t* buf, size_t n) {
    for (;;) {
        ssize_t got = read(fd, buf, n);
        if (got >= 0)
            return static_cast<size_t>(got);
        // A read interrupted by a signal is repeated, or it would pass for the end of the data.
        if (errno != EINTR)
            return 0;
    }
}

size_t MemorySource::readBlock(uint8_t* buf, size_t n) {
    if (n > pieceSize)
        n = pieceSize;
    if (n > remaining)
        n = remaining;
    if (n == 0)
        return 0;
    memcpy(buf, data, n);
    data += n;
    remaining -= n;
    return n;
}
