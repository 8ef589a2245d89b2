// A buffered sink of bytes for the .Z engines. Bytes collect in a 64 KiB
// buffer that subclasses drain in blocks. The first failed write makes the
// sink fail for good and keeps the system's error number, so the caller can
// name the cause once the engine returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ByteSink {
public:
    ByteSink();
    virtual ~ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void put(uint8_t byte) {
        if (fill == buffer.size())
            drain();
        buffer[fill++] = byte;
    }

    void write(const uint8_t* data, size_t n) {
        if (n <= buffer.size() - fill) {
            memcpy(buffer.data() + fill, data, n);
            fill += n;
            return;
        }
        writeLarge(data, n);
    }

    // Room for n bytes (at most 65536) that the caller fills at once, in any
    // order.
    uint8_t* reserve(size_t n) {
        if (n > buffer.size() - fill)
            drain();
        uint8_t* room = buffer.data() + fill;
        fill += n;
        return room;
    }

    // Hands everything buffered to the subclass; false once any write failed.
    bool flush();

    bool hasFailed() const { return failed; }
    int getErrorNumber() const { return errorNumber; }

protected:
    // Writes all n bytes; false (with errno set) when that fails.
    virtual bool writeBlock(const uint8_t* data, size_t n) = 0;

private:
    void drain();
    void writeLarge(const uint8_t* data, size_t n);

    std::vector<uint8_t> buffer;
    size_t fill;
    bool failed;
    int errorNumber;
};

// Writes to a file descriptor that the caller owns.
class FdSink : public ByteSink {
public:
    explicit FdSink(int fd) : fd(fd) {}

protected:
    bool writeBlock(const uint8_t* data, size_t n) override;

private:
    int fd;
};

// Collects the bytes in memory, for tests.
class MemorySink : public ByteSink {
public:
    const std::vector<uint8_t>& getBytes() {
        flush();
        return bytes;
    }

protected:
    bool writeBlock(const uint8_t* data, size_t n) override;

private:
    std::vector<uint8_t> bytes;
};
