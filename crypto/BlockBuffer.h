// Gathers the bytes of a message, fed in pieces of any length, into the
// fixed-size blocks that a digest's compression function takes, and counts
// them for the length field of the padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <size_t BlockSize> class BlockBuffer {
public:
    void reset() {
        pendingLength = 0;
        totalLength = 0;
    }

    // Hands every completed block to process(const uint8_t* block).
    template <typename Process> void feed(const uint8_t* data, size_t length, Process process) {
        totalLength += length;
        while (length > 0) {
            size_t piece = BlockSize - pendingLength;
            if (piece > length)
                piece = length;
            memcpy(pending + pendingLength, data, piece);
            pendingLength += piece;
            data += piece;
            length -= piece;
            if (pendingLength == BlockSize) {
                process(pending);
                pendingLength = 0;
            }
        }
    }

    // The zero bytes that, after a 0x80 byte, fill the last block up to the
    // room for a length field of lengthFieldSize bytes.
    size_t padLength(size_t lengthFieldSize) const {
        size_t room = BlockSize - lengthFieldSize;
        return (pendingLength < room ? room : room + BlockSize) - pendingLength;
    }

    uint64_t messageLength() const { return totalLength; }

private:
    uint8_t pending[BlockSize];
    size_t pendingLength = 0;
    uint64_t totalLength = 0;
};
