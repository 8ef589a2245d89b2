#include "stream/ASCII85Stream.h"

namespace {

// The white space of the format: NUL, tab, line feed, form feed, carriage
// return and blank.
bool isBase85Space(int c) {
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

} // namespace

ASCII85Stream::ASCII85Stream(Stream* inner) : UnitFilterStream(inner), ended(false) {}

void ASCII85Stream::resetUnits() {
    ended = false;
}

int ASCII85Stream::nextNonSpace() {
    int c;
    do
        c = input.next();
    while (isBase85Space(c));
    return c;
}

// A group of five characters is a number in base 85, most significant digit
// first, each digit its character's code minus 33, taken modulo 2^32; its
// four bytes go out most significant first. "z" as the first character of a
// group stands for four zero bytes. A last group cut short by "~" or the end
// of the data after k characters (k = 2 to 4) is completed with "u", the
// largest digit, and gives k - 1 bytes; one character alone gives none. The
// ">" behind the "~" is never read.
void ASCII85Stream::decodeGroup() {
    int c = nextNonSpace();
    if (c == '~' || c < 0) {
        ended = true;
        return;
    }
    if (c == 'z') {
        putRepeated(0, 4);
        return;
    }
    uint32_t value = static_cast<uint32_t>(c - 33);
    int digits = 1;
    for (; digits < 5; ++digits) {
        c = nextNonSpace();
        if (c == '~' || c < 0)
            break;
        value = value * 85 + static_cast<uint32_t>(c - 33);
    }
    int count = 4;
    if (digits < 5) {
        ended = true;
        count = digits - 1;
        for (int i = digits; i < 5; ++i)
            value = value * 85 + ('u' - 33);
    }
    for (int i = 0; i < count; ++i)
        put(static_cast<uint8_t>(value >> (24 - 8 * i)));
}

void ASCII85Stream::decodeUnits() {
    while (room() >= 4 && !ended) {
        decodeGroup();
        endUnit();
    }
}
