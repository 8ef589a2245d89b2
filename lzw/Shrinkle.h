// One run of the shrinkle program over its file arguments, or over standard
// input and output when none is named. Each regular file is replaced by its
// compressed or expanded form (permission bits and times carried over), or
// written to standard output under -c. The run keeps the exit status: 0, or
// 2 when the last file compressed did not get smaller; any file that could
// not be read, checked or written, and any named input that was skipped,
// makes the status 1 for good. Write errors and corrupt input end the
// process at once, removing a half-written output.
#pragma once

#include <string>
#include <sys/stat.h>

#include "lzw/ByteSource.h"
#include "lzw/ShrinkleOptions.h"

class Shrinkle {
public:
    Shrinkle(const ShrinkleOptions& options, bool background);

    // Ignores the interrupt signal and, unless it was ignored already (the
    // program runs in the background), installs the action that removes a
    // half-written output. Returns true for a background run.
    static bool setUpInterrupts();

    // Processes everything and returns the exit status.
    int run();

private:
    void filterStandardStreams();
    // named: the name came from the command line, not from a walk.
    void processName(std::string name, bool named);
    void failSkippedInput(const char* format, const std::string& name);
    void walkDirectory(const std::string& name);
    void processRegularFile(const std::string& name, const struct stat& status, bool named);
    bool openCompressInput(const std::string& name, const struct stat& status, int* fd);
    bool openExpandInput(const std::string& name, int* fd, bool named);
    bool openInput(const std::string& name, int* fd);
    bool readFileHeader(const std::string& name, ByteSource& in);
    bool mayReplaceOutput(const std::string& outputName, bool* replace);
    int createOutput(const std::string& outputName, bool replace);
    void runEngine(ByteSource& in, int outFd, const struct stat* status);
    void completeOutput(const std::string& inputName, int outFd, const struct stat& status);
    void fail() { failed = true; }

    ShrinkleOptions options;
    bool background;
    int exitStatus;
    bool failed;
    int fileMaxbits;
    bool fileBlockMode;
};
