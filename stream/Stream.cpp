/*
 * Supplies what a byte source inherits when it overrides nothing more: block and line reads built
 * on getNextChar and peekChar, and calls that report an internal error where only certain streams
 * have an answer.
 */
#include "stream/Stream.h"

#include "base/ErrorReport.h"

Stream::~Stream() {}

int Stream::getRawChar() {
    reportError(-1, "Internal: called getRawChar() on non-predictor stream");
    return -1;
}

void Stream::setPos(int64_t) {
    reportError(-1, "Internal: called setPos() on non-FileStream");
}

template <int (Stream::*take)()> int Stream::takeEach(uint8_t* buffer, int count) {
    int done = 0;
    while (done < count) {
        int c = (this->*take)();
        if (c == -1)
            break;
        buffer[done++] = static_cast<uint8_t>(c);
    }
    return done;
}

int Stream::read(uint8_t* buffer, int count) {
    return takeEach<&Stream::getNextChar>(buffer, count);
}

int Stream::readRaw(uint8_t* buffer, int count) {
    return takeEach<&Stream::getRawChar>(buffer, count);
}

int Stream::peekReady(const uint8_t**) {
    return -1;
}

void Stream::skipReady(int n, bool) {
    for (int i = 0; i < n; ++i)
        getNextChar();
}

char* Stream::readLine(char* buf, int size) {
    // The look-ahead tells the end of the data, which gives null, from an empty line, which gives
    // an empty string.
    if (peekChar() == -1)
        return nullptr;
    int n = 0;
    // One byte is kept for the terminator; the rest of a longer line stays unread for the next
    // call.
    while (n < size - 1) {
        int c = getNextChar();
        if (c == -1 || c == '\n')
            break;
        if (c == '\r') {
            if (peekChar() == '\n')
                getNextChar();
            break;
        }
        buf[n++] = static_cast<char>(c);
    }
    buf[n] = '\0';
    return buf;
}
