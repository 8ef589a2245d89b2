#include "stream/LZWStream.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/ErrorReport.h"
#include "base/TemporaryFiles.h"

namespace {

const char commandPrefix[] = "shrinkle -d -c ";
const char tempNamePattern[] = "skrivel-lzw-XXXXXX.Z";
const int tempSuffixLength = 2; // ".Z"

const char* chosenDecompressor = nullptr;

// The temporary directory: TMPDIR when it is an absolute path of plain
// characters whose file names still fit the command line, else /tmp.
const char* temporaryDirectory() {
    const char* dir = getenv("TMPDIR");
    size_t room = 256 - sizeof commandPrefix - sizeof tempNamePattern - 1;
    if (!dir || dir[0] != '/' || strlen(dir) > room)
        return "/tmp";
    for (const char* p = dir; *p; p++)
        if (!isalnum(static_cast<unsigned char>(*p)) && !strchr("/._-+", *p))
            return "/tmp";
    return dir;
}

// The shrinkle in the directory of the running program, if there is one.
bool findBesideExecutable(char* path, size_t size) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    exe[n] = '\0';
    char* slash = strrchr(exe, '/');
    if (!slash)
        return false;
    slash[1] = '\0';
    int written = snprintf(path, size, "%sshrinkle", exe);
    return written > 0 && static_cast<size_t>(written) < size && access(path, X_OK) == 0;
}

} // namespace

void LZWStream::useDecompressor(const char* path) {
    chosenDecompressor = path;
}

LZWStream::LZWStream(Stream* inner, int predictorKind, int columns, int colors, int bits,
                     int earlyChange)
    : FilterStream(inner), earlyChange(earlyChange), tempFileName(nullptr), child(-1), pipeFd(-1),
      input(inner), inputBuf(0), inputBits(0), inputCodeWidth(9) {
    commandLine[0] = '\0';
    usePredictor(predictorKind, columns, colors, bits);
}

LZWStream::~LZWStream() {
    closePipe();
}

int64_t LZWStream::getOffset() {
    return input.offset();
}

void LZWStream::resetDecoder() {
    input.reset();
    closePipe();
    FILE* file;
    if (!createTemporaryFile(&file))
        return;
    writeCompressedFile(file);
    fclose(file);
    if (!startDecompressor()) {
        reportError(getOffset(), "Couldn't popen '%s'", commandLine);
        removeTemporaryFile(tempFileName);
        tempFileName = nullptr;
    }
}

// The name is unique, of safe characters, and ends in ".Z" for the
// decompressor; the file is made afresh with owner-only access.
bool LZWStream::createTemporaryFile(FILE** file) {
    int length = snprintf(commandLine, sizeof commandLine, "%s%s/%s", commandPrefix,
                          temporaryDirectory(), tempNamePattern);
    tempFileName = commandLine + strlen(commandPrefix);
    int fd = -1;
    if (length > 0 && static_cast<size_t>(length) < sizeof commandLine)
        fd = mkostemps(tempFileName, tempSuffixLength, O_CLOEXEC);
    if (fd >= 0)
        registerTemporaryFile(tempFileName);
    *file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!*file) {
        reportError(getOffset(), "Couldn't open temporary file '%s'", tempFileName);
        if (fd >= 0) {
            close(fd);
            removeTemporaryFile(tempFileName);
        }
        tempFileName = nullptr;
        return false;
    }
    return true;
}

// fork and exec with a fixed argument vector. A second pipe, closed by a
// successful exec, carries back the error of one that failed, so a missing
// program counts as a child that could not be started.
bool LZWStream::startDecompressor() {
    char beside[PATH_MAX];
    const char* path = chosenDecompressor;
    if (!path && findBesideExecutable(beside, sizeof beside))
        path = beside;
    char* const argv[] = {const_cast<char*>("shrinkle"), const_cast<char*>("-d"),
                          const_cast<char*>("-c"), tempFileName, nullptr};
    int data[2], status[2];
    if (pipe2(data, O_CLOEXEC) != 0)
        return false;
    if (pipe2(status, O_CLOEXEC) != 0) {
        close(data[0]);
        close(data[1]);
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // dup2 onto the same descriptor would keep its close-on-exec flag
        bool ready = data[1] == 1 ? fcntl(1, F_SETFD, 0) == 0 : dup2(data[1], 1) >= 0;
        if (ready) {
            signal(SIGPIPE, SIG_DFL);
            if (path)
                execv(path, argv);
            else
                execvp("shrinkle", argv);
        }
        int error = errno;
        ssize_t ignored = write(status[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(data[1]);
    close(status[1]);
    bool started = false;
    if (pid > 0) {
        int error;
        ssize_t got;
        do
            got = ::read(status[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);
        started = got == 0;
        if (!started)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    close(status[0]);
    if (!started) {
        close(data[0]);
        return false;
    }
    child = pid;
    pipeFd = data[0];
    return true;
}

void LZWStream::closePipe() {
    if (pipeFd >= 0) {
        close(pipeFd);
        pipeFd = -1;
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        child = -1;
    }
    if (tempFileName) {
        removeTemporaryFile(tempFileName);
        tempFileName = nullptr;
    }
}

// Reads a whole block unless the pipe ends first; a short block means the
// decompressor is done, and its file goes with the pipe.
bool LZWStream::refill() {
    if (pipeFd < 0)
        return false;
    size_t filled = 0;
    while (filled < sizeof buf) {
        ssize_t got = ::read(pipeFd, buf + filled, sizeof buf - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (filled < sizeof buf)
        closePipe();
    next = buf;
    end = buf + filled;
    return filled > 0;
}

// PDF codes are packed most significant bit first.
int LZWStream::readPdfCode() {
    while (inputBits < inputCodeWidth) {
        int c = input.next();
        if (c < 0)
            return -1;
        inputBuf = (inputBuf << 8) | static_cast<uint32_t>(c);
        inputBits += 8;
    }
    int code =
        static_cast<int>((inputBuf >> (inputBits - inputCodeWidth)) & ((1u << inputCodeWidth) - 1));
    inputBits -= inputCodeWidth;
    return code;
}

// The .Z reader takes codes in groups of eight and starts a new group at
// every width change and after every CLEAR; a PDF table grows in step with
// the .Z table one entry behind (PDF entries start at 258, .Z ones at 257),
// so each string code c becomes c - 1 and the widths change at group
// boundaries by themselves. A CLEAR ends its group: the positions behind it
// keep the codes of the group before, and the reader skips them.
//
// A full PDF table (no CLEAR after entry 4095) stays in use: its 12-bit
// codes are copied on, and the .Z table, just as full, adds nothing more.
void LZWStream::writeCompressedFile(FILE* out) {
    static const unsigned char header[3] = {0x1F, 0x9D, 0x8C};
    fwrite(header, 1, sizeof header, out);
    inputCodeWidth = 9;
    inputBuf = 0;
    inputBits = 0;
    int outputCodeWidth = 9;
    int nextCode = 258;
    bool first = true;
    bool end = false;
    bool clear = false;
    int codes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    while (!end) {
        int count = 0;
        for (int i = 0; i < 8; i++) {
            int code = readPdfCode();
            while (first && code == 256)
                code = readPdfCode();
            if (code < 0) {
                end = true;
                code = 0;
            }
            if (code == 256) {
                clear = true;
            } else if (code == 257) {
                end = true;
                code = 0;
            } else if (code > 257) {
                code--;
            }
            codes[i] = code;
            if (first)
                first = false;
            else if (nextCode <= 4097)
                nextCode++;
            // EarlyChange comes from the file and may be any integer
            const int64_t widthPoint = static_cast<int64_t>(nextCode) + earlyChange;
            if (widthPoint == 512)
                inputCodeWidth = 10;
            else if (widthPoint == 1024)
                inputCodeWidth = 11;
            else if (widthPoint == 2048)
                inputCodeWidth = 12;
            if (end) {
                count = i;
                break;
            }
            count = i + 1;
            if (clear) {
                count = 8;
                break;
            }
        }
        uint32_t bits = 0;
        int pending = 0;
        for (int k = 0; k < count || pending > 0; pending -= 8) {
            if (pending < 8 && k < count) {
                bits |= static_cast<uint32_t>(codes[k++]) << pending;
                pending += outputCodeWidth;
            }
            fputc(static_cast<int>(bits & 0xFF), out);
            bits >>= 8;
        }
        int entries = nextCode - 1;
        if (entries == 512 || entries == 1024 || entries == 2048 || entries == 4096)
            outputCodeWidth = inputCodeWidth;
        if (clear) {
            inputCodeWidth = outputCodeWidth = 9;
            first = true;
            nextCode = 258;
            clear = false;
        }
    }
}
