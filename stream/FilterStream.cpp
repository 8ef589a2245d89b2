/*
 * Hands decoded bytes to the reader, through the predictor if there is one. When a piece is used
 * up, refillPiece has the decoder make the next one, and readRaw gives the decoded bytes without
 * the predictor.
 */
#include "stream/FilterStream.h"

#include "stream/SubStream.h"

FilterStream::FilterStream(Stream* inner)
    : next(nullptr), end(nullptr), innerStream(inner), predictor(nullptr), peeked(nullptr) {}

FilterStream::~FilterStream() {
    delete predictor;
    delete innerStream;
}

void FilterStream::usePredictor(int predictorKind, int columns, int colors, int bits) {
    if (predictorKind != 1 && !predictor)
        predictor = new RowPredictor(this, predictorKind, columns, colors, bits);
}

bool FilterStream::mayReadAhead(Stream* inner) {
    return dynamic_cast<SubStream*>(inner->getSourceStream()) == nullptr;
}

void FilterStream::restart() {
    // The inner stream restarts first and resetDecoder runs last, because a decoder may already
    // read there, as FlateStream does for its header.
    innerStream->restart();
    next = end = peeked = nullptr;
    if (predictor)
        predictor->restart();
    resetDecoder();
}

// A peek into the piece before counts no more once the piece is replaced.
bool FilterStream::refillPiece() {
    peeked = nullptr;
    return refill();
}

int FilterStream::takeAfterRefill() {
    if (!refillPiece())
        return -1;
    return *next++;
}

int FilterStream::peekAfterRefill() {
    if (!refillPiece())
        return -1;
    // peeked equal to next tells readerPosition that this byte was seen but not taken.
    peeked = next;
    return *next;
}

int FilterStream::read(uint8_t* buffer, int count) {
    if (predictor)
        return predictor->read(buffer, count);
    return readRaw(buffer, count);
}

int FilterStream::readRaw(uint8_t* buffer, int count) {
    return copyPending(next, end, buffer, count, [this] { return refillPiece(); });
}
