/*
 * Decrypts the raw data one piece at a time into buffer and points next and end at the result.
 * refill picks the cipher: RC4 output goes out as it is, while refillAes holds back a block until
 * it knows whether more data follows. Both carry state from one pass to the next, so resetDecoder
 * must clear it before the data is read again.
 */
#include "stream/DecryptStream.h"

#include <cstring>

DecryptStream::DecryptStream(Stream* data, bool useAes, const uint8_t* k, int n)
    : FilterStream(data), aes(useAes), keyLength(n > 32 ? 32 : n), rc4(k, static_cast<size_t>(keyLength)),
      cipher(k, static_cast<size_t>(keyLength)), started(false), finished(false), holding(false) {
    memcpy(key, k, static_cast<size_t>(keyLength));
}

void DecryptStream::resetDecoder() {
    // The RC4 key stream moves on with each byte, so a restart needs a new one; clearing started
    // makes refillAes read iv again.
    rc4 = Rc4(key, static_cast<size_t>(keyLength));
    started = false;
    finished = false;
    holding = false;
}

int DecryptStream::readData(uint8_t* to, int count) {
    return innerStream->read(to, count);
}

int DecryptStream::unpaddedLength(const uint8_t* data, int length) {
    if (length < 16)
        return length;
    int pad = data[length - 1];
    if (pad < 1 || pad > 16)
        return length;
    // If the last byte is 4, the last four must all be 4, and a length of 32 becomes 28.
    for (int i = 1; i <= pad; ++i)
        if (data[length - i] != pad)
            return length;
    return length - pad;
}

bool DecryptStream::refill() {
    if (finished)
        return false;
    if (aes)
        return refillAes();
    int got = readData(buffer, bufferSize);
    if (got <= 0) {
        finished = true;
        return false;
    }
    rc4.apply(buffer, static_cast<size_t>(got));
    next = buffer;
    end = buffer + got;
    return true;
}

// Each pass decrypts the whole blocks read; the last block of a pass is held
// back, since only the end of the data tells that it carries the padding.
bool DecryptStream::refillAes() {
    if (!started) {
        started = true;
        if (readData(iv, 16) < 16) {
            finished = true;
            return false;
        }
    }
    for (;;) {
        int at = 0;
        if (holding) {
            memcpy(buffer, held, 16);
            at = 16;
        }
        int got = readData(buffer + at, bufferSize);
        int whole = got / 16 * 16;
        cipher.decryptCbc(buffer + at, static_cast<size_t>(whole), iv);
        int total = at + whole;
        bool atEnd = got < bufferSize;
        if (atEnd) {
            finished = true;
            holding = false;
            total = unpaddedLength(buffer, total);
        } else {
            // got is 4096 here, so there is a whole block to hold back: the first full pass
            // delivers 4080 bytes, later ones 4096.
            memcpy(held, buffer + total - 16, 16);
            holding = true;
            total -= 16;
        }
        if (total > 0) {
            next = buffer;
            end = buffer + total;
            return true;
        }
        if (atEnd)
            return false;
    }
}
