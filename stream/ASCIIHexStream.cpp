#include "stream/ASCIIHexStream.h"

#include "base/ErrorReport.h"
#include "base/HexDigit.h"

namespace {

bool isHexSpace(int c) {
    return (c >= 9 && c <= 13) || c == ' ';
}

} // namespace

ASCIIHexStream::ASCIIHexStream(Stream* inner)
    : FilterStream(inner), input(inner), ended(false), held{-1, 0, {0, 0}, {0, 0}} {}

void ASCIIHexStream::resetDecoder() {
    input.reset();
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
// illegal characters are noted in bad, with the offset where the pair was
// read, for the caller to report.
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
    int value = 0;
    const int pair[2] = {first, second};
    for (int c : pair) {
        int digit = hexDigitValue(c);
        if (digit < 0) {
            bad.codes[bad.count] = c;
            bad.positions[bad.count] = input.offset();
            ++bad.count;
            digit = 0;
        }
        value = value * 16 + digit;
    }
    return value;
}

int ASCIIHexStream::releaseHeld() {
    for (int i = 0; i < held.count; ++i)
        reportError(held.positions[i], "Illegal character <%02x> in ASCIIHex stream",
                    held.codes[i]);
    int value = held.value;
    held.value = -1;
    held.count = 0;
    return value;
}

bool ASCIIHexStream::refill() {
    int n = 0;
    if (held.value >= 0)
        output[n++] = static_cast<uint8_t>(releaseHeld());
    while (n < static_cast<int>(sizeof output) && !ended) {
        HeldByte bad;
        int value = decodePair(bad);
        if (value < 0)
            break;
        if (bad.count > 0) {
            held = bad;
            held.value = value;
            if (n > 0)
                break;
            value = releaseHeld();
        }
        output[n++] = static_cast<uint8_t>(value);
    }
    next = output;
    end = output + n;
    return n > 0;
}
