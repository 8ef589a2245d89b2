#include "stream/RunLengthStream.h"

RunLengthStream::RunLengthStream(Stream* inner) : UnitFilterStream(inner), ended(false) {}

void RunLengthStream::resetUnits() {
    ended = false;
}

// A length byte L below 128 is followed by L + 1 bytes copied as they are;
// above 128, by one byte repeated 257 - L times (2 to 128). L = 128 ends the
// data, and nothing behind it is read.
void RunLengthStream::decodeRun() {
    int length = input.next();
    if (length == 128 || length < 0) {
        ended = true;
        return;
    }
    if (length < 128) {
        for (int i = 0; i <= length; ++i) {
            int c = input.next();
            if (c < 0) {
                ended = true;
                return;
            }
            put(static_cast<uint8_t>(c));
        }
        return;
    }
    int c = input.next();
    if (c < 0) {
        ended = true;
        return;
    }
    putRepeated(static_cast<uint8_t>(c), 257 - length);
}

void RunLengthStream::decodeUnits() {
    while (room() >= longestRun && !ended) {
        decodeRun();
        endUnit();
    }
}
