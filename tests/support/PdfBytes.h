// Test fixtures for code that reads PDF files: whole files built from object
// texts with an exact cross-reference section, and single objects parsed
// from text. Object i of a file is written as "i 0 obj\n<text>\nendobj\n".
#pragma once

#include "pdf/PdfObject.h"

#include <cstdio>
#include <string>
#include <vector>

class PdfBytes {
public:
    // The file begins with junk (may be empty), then the header line.
    explicit PdfBytes(const std::string& junk = "", const std::string& header = "%PDF-1.3\n");

    // Writes object num (gen 0) with the given text; returns num.
    int add(int num, const std::string& text);
    // Appends bytes as they are.
    void raw(const std::string& bytes) { data += bytes; }
    // Offset from the header of the next byte written.
    long long offset() const { return static_cast<long long>(data.size() - headerOffset); }
    // Writes an xref section listing the objects added since the last one
    // (object 0 as the free head when listed first), "trailer", the
    // dictionary "<< trailerEntries >>", startxref and %%EOF. Returns the
    // section's offset from the header.
    long long finish(const std::string& trailerEntries);

    std::string data;

private:
    size_t headerOffset;
    std::vector<std::pair<int, long long>> pending;
    bool firstSection;
};

// A document of the given objects, numbered from 1, whose trailer is
// "/Size n+1 /Root 1 0 R" followed by extraTrailer.
std::string classicFile(const std::vector<std::string>& objects,
                        const std::string& extraTrailer = "");

// The first object of text, parsed without a cross-reference table; streams
// are not supported. The caller owns the result.
PdfObject parsedObject(const std::string& text);
