#include "stream/FilterStream.h"

#include <cstring>

FilterStream::FilterStream(Stream* inner)
    : next(nullptr), end(nullptr), innerStream(inner), predictor(nullptr) {}

FilterStream::~FilterStream() {
    delete predictor;
    delete innerStream;
}

void FilterStream::usePredictor(int predictorKind, int columns, int colors, int bits) {
    if (predictorKind != 1 && !predictor)
        predictor = new RowPredictor(this, predictorKind, columns, colors, bits);
}

void FilterStream::restart() {
    innerStream->restart();
    next = end = nullptr;
    if (predictor)
        predictor->restart();
    resetDecoder();
}

int FilterStream::takeAfterRefill() {
    if (!refill())
        return -1;
    return *next++;
}

int FilterStream::peekAfterRefill() {
    if (!refill())
        return -1;
    return *next;
}

int FilterStream::read(uint8_t* buffer, int count) {
    if (predictor)
        return Stream::read(buffer, count);
    int done = 0;
    while (done < count) {
        if (next >= end && !refill())
            break;
        int piece = static_cast<int>(end - next);
        if (piece > count - done)
            piece = count - done;
        memcpy(buffer + done, next, static_cast<size_t>(piece));
        next += piece;
        done += piece;
    }
    return done;
}
