// A buffered source of bytes for the .Z engines: the compressor and the
// expander read through it, whatever lies underneath (a file descriptor in the
// program, memory in the unit tests). The per-byte path is an inline read from
// the buffer; subclasses only fill blocks. A read error counts as the end of
// the data, as it does for the program's standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteSource {
public:
    ByteSource();
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The next byte, or -1 at the end of the data.
    int getByte() {
        if (pos == end && !refill())
            return -1;
        return *pos++;
    }

    // Copies up to n bytes into dst; fewer only at the end of the data.
    size_t take(uint8_t* dst, size_t n);

    // Hands out every byte buffered (refilling first when none is), consuming
    // them; returns their count, 0 at the end of the data.
    size_t fetch(const uint8_t** data);

protected:
    // Reads up to n bytes into buf; 0 at the end of the data or on an error.
    virtual size_t readBlock(uint8_t* buf, size_t n) = 0;

private:
    bool refill();

    std::vector<uint8_t> buffer;
    const uint8_t* pos;
    const uint8_t* end;
};

// Reads a file descriptor that the caller owns.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd(fd) {}

protected:
    size_t readBlock(uint8_t* buf, size_t n) override;

private:
    int fd;
};

// Reads bytes held by the caller, optionally in small pieces so that tests
// exercise the refilling.
class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t length, size_t pieceSize = 65536)
        : data(data), remaining(length), pieceSize(pieceSize) {}

protected:
    size_t readBlock(uint8_t* buf, size_t n) override;

private:
    const uint8_t* data;
    size_t remaining;
    size_t pieceSize;
};
