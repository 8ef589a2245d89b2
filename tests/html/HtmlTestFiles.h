// Helpers of the HTML unit tests: a scratch file that an HtmlFile writes and
// the test reads back whole.
#pragma once

#include "html/HtmlFile.h"

#include <cstdio>
#include <string>
#include <unistd.h>

class ScratchDocument {
public:
    ScratchDocument() {
        char pattern[] = "/tmp/html-test-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        path = pattern;
        file.open(path.c_str(), "wb");
    }
    ~ScratchDocument() { remove(path.c_str()); }

    HtmlFile* out() { return &file; }

    // Closes the document and returns its bytes.
    std::string contents() {
        file.close();
        std::string bytes;
        FILE* in = fopen(path.c_str(), "rb");
        if (!in)
            return bytes;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, n);
        fclose(in);
        return bytes;
    }

    std::string path;

private:
    HtmlFile file;
};
