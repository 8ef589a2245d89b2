// Test fixtures for code that reads an open file: a temporary file holding
// the given bytes, rewound, deleted when closed.
#pragma once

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
