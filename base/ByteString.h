// A growable string of bytes with an explicit length. Any byte may be held,
// zero included; the buffer always carries a terminating zero behind the
// content so that cString() can hand it to C-string readers (which then stop
// at the first zero byte of the content).
//
// The buffer size follows capacityFor(): lengths below 256 round up to a
// multiple of 8 (counting the terminating zero), longer ones to a multiple of
// 256, and from geometricFrom (64 KiB) on the size doubles. Growing replaces
// the buffer exactly when that size changes; shrinking never does. Indexes are not checked: callers keep them inside the content.
//
// A ByteString owns its buffer; copy() and decimalText() hand a new string to
// the caller, who deletes it. Strings are not copied implicitly (copy() says
// so where it is meant), but they move: the target takes the buffer over and
// the source is left an empty string.
#pragma once

#include <memory>

class ByteString {
public:
    ByteString();
    explicit ByteString(const char* s);
    ByteString(const char* p, int n);
    explicit ByteString(const ByteString* other);

    ByteString(const ByteString&) = delete;
    ByteString& operator=(const ByteString&) = delete;
    ByteString(ByteString&& other);
    ByteString& operator=(ByteString&& other);

    int getLength() const { return length; }
    char* cString() const { return bytes.get(); }
    char byteAt(int i) const { return bytes[i]; }
    void setByteAt(int i, char c) { bytes[i] = c; }

    ByteString* append(char c);
    ByteString* append(const char* s);
    ByteString* append(const char* p, int n);
    ByteString* append(const ByteString* other);
    // Appends the decimalText of n.
    ByteString* appendDecimal(int n);

    ByteString* insert(int i, char c);
    ByteString* insert(int i, const char* s);
    ByteString* insert(int i, const char* p, int n);
    ByteString* insert(int i, const ByteString* other);

    ByteString* erase(int i, int n);
    ByteString* clear();

    ByteString* toUpperCase();
    ByteString* toLowerCase();

    int compare(const char* s) const;
    int compare(const ByteString* other) const;

    ByteString* copy() const { return new ByteString(this); }
    static ByteString* decimalText(int n);

    // Bytes owned for a content of length n (terminating zero included).
    static int capacityFor(int n);
    static constexpr int geometricFrom = 65536;
    // Bytes the buffer holds now; for tests of the growth rule.
    int capacity() const { return capacityFor(length); }

private:
    std::unique_ptr<char[]> resizeFor(int newLength);

    int length;
    std::unique_ptr<char[]> bytes;
};
