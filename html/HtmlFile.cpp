/*
 * Writes one document through a C stream and remembers whether any of it was lost. Opening a file
 * or choosing standard output first closes what was open and clears the failure mark, so a failure
 * has to be asked about before the object is reused. Short writes and failed closes end in
 * noteFailure, which reports only the first.
 */
#include "html/HtmlFile.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"

#include <cstring>

HtmlFile::HtmlFile() : stream(nullptr), isStandardOutput(false), failed(false), name(nullptr) {}

HtmlFile::~HtmlFile() {
    close();
    delete name;
}

bool HtmlFile::open(const char* fileName, const char* mode) {
    // Closing comes before the name is deleted, since a failing close reports that name.
    close();
    delete name;
    name = new ByteString(fileName);
    failed = false;
    isStandardOutput = false;
    stream = fopen(fileName, mode);
    return stream != nullptr;
}

void HtmlFile::useStandardOutput() {
    close();
    delete name;
    name = new ByteString("standard output");
    failed = false;
    isStandardOutput = true;
    stream = stdout;
}

void HtmlFile::write(const char* text) {
    write(text, static_cast<int>(strlen(text)));
}

void HtmlFile::write(const ByteString* text) {
    write(text->cString(), text->getLength());
}

void HtmlFile::write(const char* bytes, int length) {
    if (!stream || failed || length <= 0)
        return;
    if (fwrite(bytes, 1, static_cast<size_t>(length), stream) != static_cast<size_t>(length))
        noteFailure();
}

void HtmlFile::writeNumber(int n) {
    ByteString* digits = ByteString::decimalText(n);
    write(digits);
    delete digits;
}

bool HtmlFile::close(bool closeStandardOutput) {
    // A repeated close just gives the earlier outcome.
    if (!stream)
        return !failed;
    bool lost = false;
    if (isStandardOutput && !closeStandardOutput)
        lost = fflush(stream) != 0 || ferror(stream);
    else {
        // The error flag has to be read before fclose, after which the stream is gone.
        bool hadError = ferror(stream) != 0;
        lost = fclose(stream) != 0 || hadError;
    }
    stream = nullptr;
    if (lost)
        noteFailure();
    return !failed;
}

void HtmlFile::noteFailure() {
    if (failed)
        return;
    failed = true;
    reportError(-1, "Couldn't write file '%s'", name ? name->cString() : "");
}
