#include "fonts/Type1FontFile.h"

#include "base/Memory.h"
#include "fonts/BuiltinEncodings.h"

#include <cstring>

namespace {

// Limits of the cleartext scan: the encoding must start within the first
// lines of the program, and an encoding array is read for a bounded number
// of lines so that a runaway array cannot keep the reader busy.
const int maxHeaderLines = 100;
const int maxEncodingLines = 300;
// A line is examined through a copy of at most this many bytes.
const size_t maxLineCopy = 255;

// Lines end at the first CR or LF; the next one starts after the whole run
// of CR and LF bytes, so empty lines are never seen.
struct LineCursor {
    const unsigned char* text;
    size_t length;
    size_t pos;

    bool atEnd() const { return pos >= length; }

    // The current line with its terminator run; advances past it.
    void next(const unsigned char** line, size_t* lineLength) {
        size_t start = pos;
        while (pos < length && text[pos] != '\r' && text[pos] != '\n')
            ++pos;
        while (pos < length && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
        *line = text + start;
        *lineLength = pos - start;
    }
};

bool startsWith(const unsigned char* line, size_t length, const char* prefix) {
    size_t n = strlen(prefix);
    return length >= n && memcmp(line, prefix, n) == 0;
}

// A bounded, zero-terminated copy of a line, split into tokens in place.
struct LineCopy {
    char bytes[maxLineCopy + 1];
    char* cursor;

    LineCopy(const unsigned char* line, size_t length) {
        size_t n = length < maxLineCopy ? length : maxLineCopy;
        memcpy(bytes, line, n);
        bytes[n] = '\0';
        cursor = bytes;
    }

    // The next token between the given separators (leading ones skipped),
    // or null when none is left.
    char* token(const char* separators) {
        cursor += strspn(cursor, separators);
        if (*cursor == '\0')
            return nullptr;
        char* start = cursor;
        cursor += strcspn(cursor, separators);
        if (*cursor != '\0')
            *cursor++ = '\0';
        return start;
    }
};

// A decimal code as the program writes it: optional sign, digits; anything
// after the digits is ignored. Values far out of range collapse to -1.
int parseCode(const char* s) {
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > 65535)
            return -1;
    }
    return negative ? static_cast<int>(-value) : static_cast<int>(value);
}

// The segmented binary form starts each segment with 0x80, a type byte and a
// four-byte little-endian length; the cleartext is the first segment.
void skipSegmentHeader(const unsigned char** text, size_t* length) {
    const unsigned char* p = *text;
    if (*length < 6 || p[0] != 0x80 || p[1] != 0x01)
        return;
    size_t segment = p[2] | (p[3] << 8) | (p[4] << 16) | (static_cast<size_t>(p[5]) << 24);
    *text = p + 6;
    *length -= 6;
    if (segment < *length)
        *length = segment;
}

} // namespace

Type1FontFile::Type1FontFile(const unsigned char* buffer, size_t length) {
    skipSegmentHeader(&buffer, &length);
    parse(buffer, length);
}

void Type1FontFile::parse(const unsigned char* text, size_t length) {
    LineCursor lines = {text, length, 0};
    for (int n = 0; n < maxHeaderLines && !lines.atEnd() && !encoding; ++n) {
        size_t start = lines.pos;
        const unsigned char* line;
        size_t lineLength;
        lines.next(&line, &lineLength);
        if (startsWith(line, lineLength, "/FontName")) {
            readFontName(line, lineLength);
        } else if (startsWith(line, lineLength, "/Encoding StandardEncoding def")) {
            encoding = fontProgramStandardEncoding.copy();
        } else if (startsWith(line, lineLength, "/Encoding 256 array")) {
            readEncodingArray(text + start, length - start);
        }
    }
}

void Type1FontFile::readFontName(const unsigned char* line, size_t length) {
    if (name)
        return;
    LineCopy copy(line, length);
    copy.token(" \t\r\n");
    char* value = copy.token(" \t\r\n");
    if (value && value[0] == '/' && value[1] != '\0')
        name.reset(copyCString(value + 1));
}

// The array line itself counts as the first of the lines read. A "dup" line
// names one code; the line whose second word is "def" (as in "readonly def")
// ends the array.
void Type1FontFile::readEncodingArray(const unsigned char* text, size_t length) {
    encoding = new GlyphEncoding();
    LineCursor lines = {text, length, 0};
    for (int n = 0; n < maxEncodingLines && !lines.atEnd(); ++n) {
        const unsigned char* line;
        size_t lineLength;
        lines.next(&line, &lineLength);
        LineCopy words(line, lineLength);
        char* first = words.token(" \t");
        if (first && strcmp(first, "dup") == 0) {
            char* codeText = words.token(" \t");
            char* glyph = words.token(" \t\r\n");
            int code = codeText ? parseCode(codeText) : -1;
            if (code >= 0 && code <= 255 && glyph && glyph[0] == '/')
                encoding->setGlyphName(code, copyCString(glyph + 1));
            continue;
        }
        LineCopy again(line, lineLength);
        again.token(" \t\r\n");
        char* second = again.token(" \t\r\n");
        if (second && strcmp(second, "def") == 0)
            return;
    }
}
