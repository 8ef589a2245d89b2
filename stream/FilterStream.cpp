#include "stream/FilterStream.h"

#include "base/ErrorReport.h"
#include "stream/SubStream.h"

FilterStream::FilterStream(Stream* inner)
    : next(nullptr), end(nullptr), innerStream(inner), predictor(nullptr), peeked(nullptr),
      decoded(0) {}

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
    innerStream->restart();
    next = end = peeked = nullptr;
    decoded = 0;
    if (predictor)
        predictor->restart();
    resetDecoder();
}

// A peek into the piece before counts no more once the piece is replaced.
// The output ends at maxDecodedBytes when there is more, which is reported
// once; the count then stands above the bound until a restart, and the
// decoder is not asked again.
bool FilterStream::refillPiece() {
    peeked = nullptr;
    if (decoded > maxDecodedBytes || !refill())
        return false;
    uint64_t room = maxDecodedBytes - decoded;
    uint64_t piece = static_cast<uint64_t>(end - next);
    if (piece <= room) {
        decoded += piece;
        return true;
    }
    reportError(getOffset(), "Too much data decoded from stream; the rest is ignored");
    decoded = maxDecodedBytes + 1;
    end = next + room;
    return room > 0;
}

int FilterStream::takeAfterRefill() {
    if (!refillPiece())
        return -1;
    return *next++;
}

int FilterStream::peekAfterRefill() {
    if (!refillPiece())
        return -1;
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
