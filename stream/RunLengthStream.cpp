#include "stream/RunLengthStream.h"

#include <cstring>

RunLengthStream::RunLengthStream(Stream* inner) : FilterStream(inner), input(inner), ended(false) {}

void RunLengthStream::resetDecoder() {
    input.reset();
    ended = false;
}

// A length byte L below 128 is followed by L + 1 bytes copied as they are;
// above 128, by one byte repeated 257 - L times (2 to 128). L = 128 ends the
// data, and nothing behind it is read. Returns the number of bytes written.
int RunLengthStream::decodeRun(uint8_t* out) {
    int length = input.next();
    if (length == 128 || length < 0) {
        ended = true;
        return 0;
    }
    if (length < 128) {
        for (int i = 0; i <= length; ++i) {
            int c = input.next();
            if (c < 0) {
                ended = true;
                return i;
            }
            out[i] = static_cast<uint8_t>(c);
        }
        return length + 1;
    }
    int c = input.next();
    if (c < 0) {
        ended = true;
        return 0;
    }
    memset(out, c, static_cast<size_t>(257 - length));
    return 257 - length;
}

bool RunLengthStream::refill() {
    int n = 0;
    while (n + longestRun <= static_cast<int>(sizeof output) && !ended)
        n += decodeRun(output + n);
    next = output;
    end = output + n;
    return n > 0;
}
