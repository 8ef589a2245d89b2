// Test fixtures for code that reads an open file: a temporary file holding
// given bytes (rewound, deleted when closed), a FileStream over a region of
// it, and everything a stream delivers from where it stands.
#pragma once

#include "pdf/PdfObject.h"
#include "stream/FileStream.h"

#include <cstdio>
#include <string>

inline FILE* fileWithBytes(const std::string& bytes) {
    FILE* f = tmpfile();
    if (!f)
        return nullptr;
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

// A stream over length bytes (-1: to the end) from start, with no dictionary.
inline FileStream* fileRegion(FILE* f, int64_t start, int64_t length) {
    PdfObject none;
    none.setNull();
    return new FileStream(f, start, length, &none);
}

inline std::string readAll(Stream* s) {
    std::string out;
    for (int c; (c = s->getNextChar()) != -1;)
        out += static_cast<char>(c);
    return out;
}
