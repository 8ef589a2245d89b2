/*
 * Gets decoders their input by byte or by block, and tells them where in the input they stand.
 */
#include "stream/FilterInput.h"

#include "stream/FilterStream.h"

FilterInput::FilterInput(Stream* inner)
    : stream(inner), file(dynamic_cast<FileStream*>(inner)),
      blocks(FilterStream::mayReadAhead(inner)), pos(buffer), end(buffer) {}

int FilterInput::fetch() {
    if (!blocks)
        return stream->getNextChar();
    int got = stream->read(buffer, static_cast<int>(sizeof buffer));
    if (got <= 0)
        return -1;
    pos = buffer;
    end = buffer + got;
    return *pos++;
}

int64_t FilterInput::offset() const {
    if (file)
        return file->getOffset();
    // After a 4096-byte block with 100 bytes taken, this goes back 3996.
    return stream->getOffset() - (end - pos);
}
