// One output document of the converter: a named file opened for writing, or
// standard output. Every piece is written whole, by its length, zero bytes
// included. The first write that does not go through completely, or a close
// that fails, is reported once as "Couldn't write file '%s'" and marks the
// file as failed; later writes to a failed file are dropped. The owner asks
// hasFailed() to learn whether the document on disk is complete.
//
// A file opened here is closed by close() or the destructor. Standard output
// is only flushed by close(), unless the owner asks for it to be closed too.
#pragma once

#include <cstdio>

class ByteString;

class HtmlFile {
public:
    HtmlFile();
    ~HtmlFile();

    HtmlFile(const HtmlFile&) = delete;
    HtmlFile& operator=(const HtmlFile&) = delete;

    // False when the file cannot be created; nothing is reported.
    bool open(const char* name, const char* mode);
    void useStandardOutput();
    bool isOpen() const { return stream != nullptr; }
    bool hasFailed() const { return failed; }

    void write(const char* text);
    void write(const char* bytes, int length);
    void write(const ByteString* text);
    void writeNumber(int n);

    // Flushes and closes; standard output is closed only when asked. Returns
    // false when anything written to this file was lost.
    bool close(bool closeStandardOutput = false);

private:
    void noteFailure();

    FILE* stream;
    bool isStandardOutput;
    bool failed;
    ByteString* name;
};
