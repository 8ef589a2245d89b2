/*
 * Judges a link target in one pass, gathering a possible scheme in lower case until a colon ends
 * it or another byte shows that there is none.
 */
#include "html/LinkScheme.h"

#include "base/ByteString.h"

#include <cstring>

namespace {

const char* const safeSchemes[] = {"http", "https", "ftp", "mailto", "tel", "news", "file"};
// Longer than any safe scheme: a scheme that reaches it is not one of them.
const int schemeLimit = 8;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeByte(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Browsers drop these bytes wherever they stand in a URL.
bool isDropped(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSafeScheme(const char* scheme) {
    for (const char* safe : safeSchemes) {
        if (strcmp(scheme, safe) == 0)
            return true;
    }
    return false;
}

} // namespace

bool isSafeLinkTarget(const ByteString* target) {
    int n = target->getLength();
    int i = 0;
    // The cast matters where char is signed: without it bytes from 0x80 up would be negative and
    // skipped as blanks.
    while (i < n && static_cast<unsigned char>(target->byteAt(i)) <= 0x20)
        ++i;
    char scheme[schemeLimit + 1];
    int length = 0;
    for (; i < n; ++i) {
        char c = target->byteAt(i);
        if (isDropped(c))
            continue;
        if (c == ':' && length > 0) {
            // Also keeps the terminator below from being written after a scheme that was only
            // partly stored.
            if (length >= schemeLimit)
                return false;
            scheme[length] = '\0';
            return isSafeScheme(scheme);
        }
        // A colon in first place ends up here too, as no letter precedes it.
        if (length == 0 ? !isLetter(c) : !isSchemeByte(c))
            return true;
        if (length < schemeLimit)
            scheme[length] = lowerCase(c);
        // Counts bytes that were not stored as well, so "javascript" reaches 10 and is refused at
        // its colon.
        ++length;
    }
    return true;
}
