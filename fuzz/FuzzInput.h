// One fuzzing input as the readers meet their data: the leading bytes are
// taken off one by one as choices (settings, decoder parameters, a layout),
// and the rest is reached through an open file over a private copy of the
// bytes, read by FileStreams as a PDF file's data is. The input owns the copy
// and the file; the streams it hands out belong to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class FileStream;
class Stream;

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size);
    ~FuzzInput();

    FuzzInput(const FuzzInput&) = delete;
    FuzzInput& operator=(const FuzzInput&) = delete;

    // The next leading byte as a choice (0 once the input is used up).
    int takeChoice();
    // A stream over the bytes behind the choices taken so far, or null when
    // no file can be opened over them.
    FileStream* restRegion();
    // The bytes behind the choices taken so far.
    const uint8_t* rest() const { return bytes.data() + taken; }
    size_t restSize() const { return bytes.size() - taken; }

private:
    std::vector<uint8_t> bytes;
    size_t taken;
    FILE* file;
};

// Reads a stream from its restart to its end, or up to limit bytes, in blocks
// or byte by byte with a look at each byte first; returns how many it read.
size_t drainStream(Stream* s, size_t limit, bool byteByByte);

// The settings start from their defaults on every input, and messages go to
// standard error as in a real run (the fuzzing driver discards them), or
// nowhere when fuzzRunsQuietly is set (the replay in the unit tests, whose
// standard error is left to the sanitizers' reports).
void startFuzzRun();
extern bool fuzzRunsQuietly;

// A fresh private directory for files a run writes, and its removal with
// everything in it.
std::string makeScratchDirectory();
void removeScratchDirectory(const std::string& path);
