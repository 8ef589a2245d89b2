#include "stream/ASCIIHexStream.h"

#include "base/ErrorReport.h"
#include "base/HexDigit.h"

namespace {

bool isHexSpace(int c) {
    return (c >= 9 && c <= 13) || c == ' ';
}

} // namespace

ASCIIHexStream::ASCIIHexStream(Stream* inner)
    : UnitFilterStream(inner), ended(false), held{-1, 0, {0, 0}, 0} {}

void ASCIIHexStream::resetUnits() {
    ended = false;
    held.value = -1;
    held.count = 0;
}

int ASCIIHexStream::nextNonSpace() {
    int c;
    do
        c = input.next();
    while (isHexSpace(c));
    return c;
}

// One pair: the first digit is the high nibble. ">" or the end of the data
// ends the stream; in second place it stands for a 0 that completes an odd
// final digit. Returns the byte, or -1 when the stream ended before a pair;
// illegal characters are noted in bad, with the offset behind the pair, for
// the caller to report.
int ASCIIHexStream::decodePair(HeldByte& bad) {
    int first = nextNonSpace();
    if (first == '>' || first < 0) {
        ended = true;
        return -1;
    }
    int second = nextNonSpace();
    if (second == '>' || second < 0) {
        ended = true;
        second = '0';
    }
    bad.count = 0;
    bad.position = input.offset();
    int value = 0;
    const int pair[2] = {first, second};
    for (int c : pair) {
        int digit = hexDigitValue(c);
        if (digit < 0) {
            bad.codes[bad.count++] = c;
            digit = 0;
        }
        value = value * 16 + digit;
    }
    return value;
}

int ASCIIHexStream::releaseHeld() {
    for (int i = 0; i < held.count; ++i)
        reportError(held.position, "Illegal character <%02x> in ASCIIHex stream", held.codes[i]);
    int value = held.value;
    held.value = -1;
    held.count = 0;
    return value;
}

// A refill stops in front of a byte spoilt by an illegal character, so that
// its messages come when the reader reaches it.
void ASCIIHexStream::decodeUnits() {
    if (held.value >= 0) {
        int64_t at = held.position;
        put(static_cast<uint8_t>(releaseHeld()));
        endUnit(at);
    }
    while (room() > 0 && !ended) {
        HeldByte bad;
        int value = decodePair(bad);
        if (value < 0)
            break;
        if (bad.count > 0) {
            held = bad;
            held.value = value;
            if (room() < capacity)
                break;
            value = releaseHeld();
        }
        put(static_cast<uint8_t>(value));
        endUnit();
    }
}
