#include "pdf/PdfDocument.h"

#include "base/ErrorReport.h"

namespace {

// The name as given, then all in lower case, then all in upper case.
FILE* openInAnyCase(const ByteString* name) {
    FILE* f = fopen(name->cString(), "rb");
    if (f)
        return f;
    ByteString* lower = name->copy()->toLowerCase();
    f = fopen(lower->cString(), "rb");
    delete lower;
    if (f)
        return f;
    ByteString* upper = name->copy()->toUpperCase();
    f = fopen(upper->cString(), "rb");
    delete upper;
    return f;
}

} // namespace

PdfDocument::PdfDocument(ByteString* name) : fileName(name), file(nullptr), valid(false) {
    file = openInAnyCase(fileName);
    if (!file) {
        reportError(-1, "Couldn't open file '%s'", fileName->cString());
        return;
    }
    valid = true;
}

PdfDocument::~PdfDocument() {
    if (file)
        fclose(file);
    delete fileName;
}

void PdfDocument::renderPages(OutputDev*, int, int, int, int) {}
