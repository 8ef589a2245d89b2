/*
 * Gathers output in one buffer and hands it on in blocks whenever room runs out or flush is
 * called. After a failed block, later bytes are discarded, so an engine can go on writing and
 * learn of the failure from flush or hasFailed.
 */
#include "lzw/ByteSink.h"

#include <cerrno>
#include <unistd.h>

namespace {
const size_t bufferSize = 65536;
}

ByteSink::ByteSink() : buffer(bufferSize), fill(0), failed(false), errorNumber(0) {}

void ByteSink::drain() {
    if (fill > 0 && !failed && !writeBlock(buffer.data(), fill)) {
        failed = true;
        errorNumber = errno;
    }
    // Reset even after a failure, since the callers rely on finding room.
    fill = 0;
}

void ByteSink::writeLarge(const uint8_t* data, size_t n) {
    while (n > 0) {
        if (fill == buffer.size())
            drain();
        size_t piece = buffer.size() - fill;
        if (piece > n)
            piece = n;
        memcpy(buffer.data() + fill, data, piece);
        fill += piece;
        data += piece;
        n -= piece;
    }
}

bool ByteSink::flush() {
    drain();
    return !failed;
}

bool FdSink::writeBlock(const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t done = ::write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of 0 bytes sets no errno, so one is supplied for drain to record.
        if (done == 0) {
            errno = EIO;
            return false;
        }
        data += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

bool MemorySink::writeBlock(const uint8_t* data, size_t n) {
    bytes.insert(bytes.end(), data, data + n);
    return true;
}
