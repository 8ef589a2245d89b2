#include "lzw/Shrinkle.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "lzw/ByteSink.h"
#include "lzw/LzwCompressor.h"
#include "lzw/LzwExpander.h"

using namespace zformat;

// Names live in 1024-byte buffers: a name must leave room for ".Z" and the
// terminating zero.
namespace {

const size_t nameBufferSize = 1024;
const size_t longestName = nameBufferSize - 3;

// Shared with the interrupt action, which may run at any moment.
volatile sig_atomic_t writingOutput = 0;
char outputName[nameBufferSize] = "";

void onInterrupt(int) {
    if (writingOutput)
        unlink(outputName);
    _exit(1);
}

void installInterruptAction() {
    signal(SIGINT, onInterrupt);
}

void ignoreInterrupts() {
    signal(SIGINT, SIG_IGN);
}

void setOutputName(const std::string& name) {
    memcpy(outputName, name.c_str(), name.size() + 1);
}

bool hasZSuffix(const std::string& name) {
    return name.size() >= 2 && name.compare(name.size() - 2, 2, ".Z") == 0;
}

void printSystemError(const char* name, int errorNumber) {
    if (name[0] != '\0')
        fprintf(stderr, "%s: %s\n", name, strerror(errorNumber));
    else
        fprintf(stderr, "%s\n", strerror(errorNumber));
}

[[noreturn]] void endWithWriteError(int errorNumber) {
    printSystemError(outputName, errorNumber);
    if (writingOutput)
        unlink(outputName);
    exit(1);
}

[[noreturn]] void endWithCorruptInput() {
    fprintf(stderr, "unshrinkle: corrupt input\n");
    if (writingOutput)
        unlink(outputName);
    exit(1);
}

void endOnFailure(Result result, const ByteSink& out) {
    if (result == Result::WriteError)
        endWithWriteError(out.getErrorNumber());
    if (result == Result::CorruptInput)
        endWithCorruptInput();
}

// The question is asked only of a user at a terminal in the foreground; the
// answer is read from that terminal to the end of its line.
char askOverwrite() {
    fprintf(stderr, " OK to overwrite (y or n)? ");
    char answer = 'n';
    bool first = true;
    for (;;) {
        char ch;
        ssize_t got = read(2, &ch, 1);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            printSystemError("stderr", errno);
            break;
        }
        if (got == 0)
            break;
        if (first)
            answer = ch;
        first = false;
        if (ch == '\n')
            break;
    }
    return answer;
}

} // namespace

Shrinkle::Shrinkle(const ShrinkleOptions& options, bool background)
    : options(options), background(background), exitStatus(0), failed(false),
      fileMaxbits(options.maxbits), fileBlockMode(options.blockMode) {}

bool Shrinkle::setUpInterrupts() {
    if (signal(SIGINT, SIG_IGN) == SIG_IGN)
        return true;
    installInterruptAction();
    return false;
}

int Shrinkle::run() {
    if (options.files.empty())
        filterStandardStreams();
    for (const std::string& name : options.files)
        processName(name, true);
    return failed ? 1 : exitStatus;
}

void Shrinkle::filterStandardStreams() {
    FdSource in(0);
    if (options.expand && !options.noHeader) {
        switch (LzwExpander::readHeader(in, &fileMaxbits, &fileBlockMode)) {
        case LzwExpander::Header::NotCompressed:
            fprintf(stderr, "stdin: not in compressed format\n");
            exit(1);
        case LzwExpander::Header::TooManyBits:
            fprintf(stderr, "stdin: compressed with %d bits, can only handle %d bits\n",
                    fileMaxbits, largestBits);
            exit(1);
        case LzwExpander::Header::Truncated:
            fprintf(stderr, "stdin: unexpected end of file\n");
            exit(1);
        case LzwExpander::Header::Ok:
            break;
        }
    }
    runEngine(in, 1, nullptr);
    if (!options.expand && !options.quiet)
        fprintf(stderr, "\n");
}

// A named input that is skipped (a directory without -r, a name without
// ".Z" to expand) is a failure of the run, and says why unless -q was asked
// for: otherwise the quiet default would hide why nothing happened. An entry
// met in a walk is skipped silently unless -v.
void Shrinkle::processName(std::string name, bool named) {
    if (name.size() > longestName) {
        printSystemError(name.c_str(), ENAMETOOLONG);
        fail();
        return;
    }
    struct stat status;
    if (stat(name.c_str(), &status) != 0) {
        int errorNumber = errno;
        bool retried = false;
        if (options.expand && errorNumber == ENOENT && !hasZSuffix(name)) {
            name += ".Z";
            retried = stat(name.c_str(), &status) == 0;
            errorNumber = errno;
        }
        if (!retried) {
            printSystemError(name.c_str(), errorNumber);
            fail();
            return;
        }
    }
    if (S_ISDIR(status.st_mode)) {
        if (options.recursive)
            walkDirectory(name);
        else
            failSkippedInput("%s is a directory -- ignored\n", name);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        fprintf(stderr, "%s is not a directory or a regular file - ignored\n", name.c_str());
        return;
    }
    exitStatus = 0;
    processRegularFile(name, status, named);
}

// Subdirectories are walked too. A joined name that would leave no room for
// ".Z" in its buffer is skipped.
void Shrinkle::walkDirectory(const std::string& name) {
    DIR* dir = opendir(name.c_str());
    if (!dir) {
        fprintf(stderr, "%s unreadable\n", name.c_str());
        fail();
        return;
    }
    while (struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        if (name.size() + 1 + strlen(entry->d_name) > longestName) {
            fprintf(stderr, "Pathname too long: %s/%s\n", name.c_str(), entry->d_name);
            continue;
        }
        processName(name + "/" + entry->d_name, false);
    }
    closedir(dir);
}

// An input that exists but cannot be opened is a failure of the run.
bool Shrinkle::openInput(const std::string& name, int* fd) {
    *fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (*fd < 0) {
        printSystemError(name.c_str(), errno);
        fail();
        return false;
    }
    return true;
}

bool Shrinkle::openCompressInput(const std::string& name, const struct stat& status, int* fd) {
    if (hasZSuffix(name)) {
        fprintf(stderr, "%s: already has .Z suffix -- no change\n", name.c_str());
        return false;
    }
    if (status.st_nlink > 1 && !options.force) {
        fprintf(stderr, "%s has %d other links: unchanged\n", name.c_str(),
                static_cast<int>(status.st_nlink - 1));
        return false;
    }
    return openInput(name, fd);
}

bool Shrinkle::openExpandInput(const std::string& name, int* fd, bool named) {
    if (!options.toStdout && !hasZSuffix(name)) {
        if (named)
            failSkippedInput("%s - no .Z suffix\n", name);
        else if (!options.quiet)
            fprintf(stderr, "%s - no .Z suffix\n", name.c_str());
        return false;
    }
    return openInput(name, fd);
}

bool Shrinkle::readFileHeader(const std::string& name, ByteSource& in) {
    fileMaxbits = options.maxbits;
    fileBlockMode = options.blockMode;
    if (options.noHeader)
        return true;
    switch (LzwExpander::readHeader(in, &fileMaxbits, &fileBlockMode)) {
    case LzwExpander::Header::NotCompressed:
        fprintf(stderr, "%s: not in compressed format\n", name.c_str());
        fail();
        return false;
    case LzwExpander::Header::TooManyBits:
        fprintf(stderr, "%s: compressed with %d bits, can only handle %d bits\n", name.c_str(),
                fileMaxbits, largestBits);
        fail();
        return false;
    case LzwExpander::Header::Truncated:
        fprintf(stderr, "%s: unexpected end of file\n", name.c_str());
        fail();
        return false;
    case LzwExpander::Header::Ok:
        break;
    }
    return true;
}

// The messages are the program's own formats, each with one %s for the name.
void Shrinkle::failSkippedInput(const char* format, const std::string& name) {
    if (!options.quietAsked)
        fprintf(stderr, format, name.c_str());
    fail();
}

void Shrinkle::processRegularFile(const std::string& name, const struct stat& status, bool named) {
    int inFd = -1;
    bool opened = options.expand ? openExpandInput(name, &inFd, named)
                                 : openCompressInput(name, status, &inFd);
    if (!opened)
        return;
    FdSource in(inFd);
    if (options.expand && !readFileHeader(name, in)) {
        close(inFd);
        return;
    }
    ignoreInterrupts();
    std::string outName = name + ".Z";
    if (options.expand)
        outName = hasZSuffix(name) ? name.substr(0, name.size() - 2) : name;
    setOutputName(outName);

    bool replace = options.overwrite;
    if (!options.overwrite && !options.toStdout && !mayReplaceOutput(outName, &replace)) {
        fprintf(stderr, "\tnot overwritten\n");
        installInterruptAction();
        close(inFd);
        return;
    }
    installInterruptAction();

    if (options.toStdout) {
        runEngine(in, 1, &status);
        close(inFd);
        return;
    }
    int outFd = createOutput(outName, replace);
    if (outFd < 0) {
        close(inFd);
        return;
    }
    if (!options.quiet)
        fprintf(stderr, "%s: ", name.c_str());
    runEngine(in, outFd, &status);
    close(inFd);
    completeOutput(name, outFd, status);
    if (!options.quiet)
        fprintf(stderr, "\n");
}

// True when the output name is free, or the user at the terminal agreed to
// replace what is there (*replace is then set).
bool Shrinkle::mayReplaceOutput(const std::string& outputName, bool* replace) {
    struct stat existing;
    if (lstat(outputName.c_str(), &existing) != 0)
        return true;
    fprintf(stderr, "%s already exists;", outputName.c_str());
    char answer = 'n';
    if (!background && isatty(2))
        answer = askOverwrite();
    if (answer != 'y')
        return false;
    *replace = true;
    return true;
}

// The output is created afresh, owner-only, never through a link left at
// its name; it gets the input's permission bits once complete. When the old
// output cannot be removed (it is a directory, say), that is what the user
// needs to hear: the creation would only find the name taken.
int Shrinkle::createOutput(const std::string& outputName, bool replace) {
    if (replace && unlink(outputName.c_str()) != 0 && errno != ENOENT) {
        printSystemError(outputName.c_str(), errno);
        fail();
        return -1;
    }
    writingOutput = 1;
    int fd = open(outputName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        writingOutput = 0;
        printSystemError(outputName.c_str(), errno);
        fail();
    }
    return fd;
}

void Shrinkle::runEngine(ByteSource& in, int outFd, const struct stat* status) {
    FdSink out(outFd);
    if (options.expand) {
        LzwExpander expander(fileMaxbits, fileBlockMode);
        Result result = expander.expand(in, out);
        // Standard output keeps what was expanded before the damage, as a
        // reader of a pipe expects; an output file goes anyway.
        if (result == Result::CorruptInput && !writingOutput)
            out.flush();
        endOnFailure(result, out);
        return;
    }
    int64_t size = status ? static_cast<int64_t>(status->st_size) : -1;
    LzwCompressor compressor(options.maxbits, options.blockMode, size);
    endOnFailure(compressor.compress(in, out, !options.noHeader), out);
    if (!options.toStdout && !options.quiet)
        fprintf(stderr, "Compression: %s",
                percentageText(compressor.getInputCount() - compressor.getOutputCount(),
                               compressor.getInputCount())
                    .c_str());
    if (compressor.getOutputCount() > compressor.getInputCount())
        exitStatus = 2;
}

// A file that did not get smaller stays as it was unless forced; otherwise
// the output takes the input's permission bits and times and the input goes.
void Shrinkle::completeOutput(const std::string& inputName, int outFd, const struct stat& status) {
    if (exitStatus == 2 && !options.force) {
        close(outFd);
        if (!options.quiet)
            fprintf(stderr, "No compression -- %s unchanged", inputName.c_str());
        if (unlink(outputName) != 0)
            printSystemError(outputName, errno);
        writingOutput = 0;
        return;
    }
    exitStatus = 0;
    if (fchmod(outFd, status.st_mode & 07777) != 0)
        printSystemError(outputName, errno);
    struct timespec times[2] = {status.st_atim, status.st_mtim};
    futimens(outFd, times);
    if (close(outFd) != 0)
        endWithWriteError(errno);
    writingOutput = 0;
    if (unlink(inputName.c_str()) != 0)
        printSystemError(inputName.c_str(), errno);
    if (!options.quiet)
        fprintf(stderr, " -- replaced with %s", outputName);
}
