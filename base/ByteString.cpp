#include "base/ByteString.h"

#include <cstdint>
#include <cstring>
#include <utility>

int ByteString::capacityFor(int n) {
    if (n < 256)
        return (n + 1 + 7) & ~7;
    if (n < geometricFrom)
        return (n + 1 + 255) & ~255;
    // Past geometricFrom the size doubles, so that a string built a byte at
    // a time (a page's text, its markup) costs linear time however long the
    // document makes it; steps of 256 bytes would copy it once per step.
    int64_t size = geometricFrom * 2;
    while (size < static_cast<int64_t>(n) + 1)
        size *= 2;
    if (size > INT32_MAX)
        return static_cast<int>((static_cast<int64_t>(n) + 1 + 255) & ~static_cast<int64_t>(255));
    return static_cast<int>(size);
}

ByteString::ByteString() : length(0), bytes(new char[capacityFor(0)]) { bytes[0] = '\0'; }

ByteString::ByteString(const char* s) : ByteString(s, static_cast<int>(strlen(s))) {}

ByteString::ByteString(const char* p, int n) : length(n), bytes(new char[capacityFor(n)]) {
    if (n > 0)
        memcpy(bytes.get(), p, n);
    bytes[n] = '\0';
}

ByteString::ByteString(const ByteString* other) : ByteString(other->bytes.get(), other->length) {}

// The source keeps a buffer of its own, so that it stays a usable string.
ByteString::ByteString(ByteString&& other) : ByteString() {
    std::swap(length, other.length);
    std::swap(bytes, other.bytes);
}

ByteString& ByteString::operator=(ByteString&& other) {
    if (this != &other) {
        clear();
        std::swap(length, other.length);
        std::swap(bytes, other.bytes);
    }
    return *this;
}

// The only place a buffer is replaced: when the size for the new length
// differs from the size for the old one. Shrinking keeps the buffer. The old
// buffer is handed back, to go once the new bytes are in, since they may
// come from the string itself (s->append(s)).
std::unique_ptr<char[]> ByteString::resizeFor(int newLength) {
    if (newLength <= length || capacityFor(newLength) == capacityFor(length))
        return nullptr;
    std::unique_ptr<char[]> replaced(new char[capacityFor(newLength)]);
    memcpy(replaced.get(), bytes.get(), length + 1);
    std::swap(bytes, replaced);
    return replaced;
}

ByteString* ByteString::append(char c) { return append(&c, 1); }

ByteString* ByteString::append(const char* s) { return append(s, static_cast<int>(strlen(s))); }

ByteString* ByteString::append(const char* p, int n) {
    if (n <= 0)
        return this;
    std::unique_ptr<char[]> replaced = resizeFor(length + n);
    memmove(bytes.get() + length, p, n);
    length += n;
    bytes[length] = '\0';
    return this;
}

ByteString* ByteString::append(const ByteString* other) {
    return append(other->bytes.get(), other->length);
}

ByteString* ByteString::insert(int i, char c) { return insert(i, &c, 1); }

ByteString* ByteString::insert(int i, const char* s) {
    return insert(i, s, static_cast<int>(strlen(s)));
}

ByteString* ByteString::insert(int i, const char* p, int n) {
    if (n <= 0)
        return this;
    std::unique_ptr<char[]> replaced = resizeFor(length + n);
    char* content = bytes.get();
    if (!replaced && p >= content && p <= content + length) {
        // Inserting a piece of the string itself into the buffer it lives in.
        ByteString piece(p, n);
        return insert(i, piece.cString(), n);
    }
    // The terminating zero moves first, with the tail.
    memmove(content + i + n, content + i, length - i + 1);
    memmove(content + i, p, n);
    length += n;
    return this;
}

ByteString* ByteString::insert(int i, const ByteString* other) {
    return insert(i, other->bytes.get(), other->length);
}

ByteString* ByteString::erase(int i, int n) {
    if (n <= 0)
        return this;
    memmove(bytes.get() + i, bytes.get() + i + n, length - i - n + 1);
    length -= n;
    return this;
}

ByteString* ByteString::clear() {
    length = 0;
    bytes[0] = '\0';
    return this;
}

ByteString* ByteString::toUpperCase() {
    for (int i = 0; i < length; ++i)
        if (bytes[i] >= 'a' && bytes[i] <= 'z')
            bytes[i] = static_cast<char>(bytes[i] - 'a' + 'A');
    return this;
}

ByteString* ByteString::toLowerCase() {
    for (int i = 0; i < length; ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = static_cast<char>(bytes[i] - 'A' + 'a');
    return this;
}

int ByteString::compare(const char* s) const { return strcmp(bytes.get(), s); }

int ByteString::compare(const ByteString* other) const {
    return strcmp(bytes.get(), other->bytes.get());
}

ByteString* ByteString::appendDecimal(int n) {
    ByteString* digits = decimalText(n);
    append(digits);
    delete digits;
    return this;
}

ByteString* ByteString::decimalText(int n) {
    ByteString* text = new ByteString();
    if (n == 0)
        return text->append('0');
    // Unsigned arithmetic keeps the magnitude of the most negative int.
    unsigned int m = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    while (m != 0) {
        text->insert(0, static_cast<char>('0' + m % 10));
        m /= 10;
    }
    if (n < 0)
        text->insert(0, '-');
    return text;
}
