// The opened PDF file. Until the document structure is read, this holds only
// the opening of the file by name (as given, in lower case, in upper case)
// and has no pages: the driver can already be built and run against it.
// The document owns its file name and its file.
#pragma once

#include "base/ByteString.h"

#include <cstdio>

class OutputDev;

class PdfDocument {
public:
    // Takes over fileName.
    explicit PdfDocument(ByteString* fileName);
    ~PdfDocument();

    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool isValid() const { return valid; }
    int pageCount() const { return 0; }
    // Draws pages first to last (from 1, inclusive) on out.
    void renderPages(OutputDev* out, int first, int last, int dpi, int rotate);

private:
    ByteString* fileName;
    FILE* file;
    bool valid;
};
