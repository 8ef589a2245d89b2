/*
 * Splits one input into choices taken from its front and a stream over what is left, and holds
 * helpers for a run. Each choice moves the mark from which the rest begins, so parameters have to
 * be taken before the stream is made. The streams read through the input's own file, so the input
 * has to outlive them.
 */
#include "fuzz/FuzzInput.h"

#include "base/ErrorReport.h"
#include "base/Settings.h"
#include "pdf/PdfObject.h"
#include "pdf/XrefTable.h"
#include "stream/FileStream.h"

#include <dirent.h>
#include <unistd.h>

FuzzInput::FuzzInput(const uint8_t* data, size_t size)
    : bytes(data, data + size), taken(0), file(nullptr) {}

FuzzInput::~FuzzInput() {
    if (file)
        fclose(file);
}

int FuzzInput::takeChoice() {
    return taken < bytes.size() ? bytes[taken++] : 0;
}

FileStream* FuzzInput::restRegion() {
    if (!file && !bytes.empty())
        file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        file = tmpfile(); // an empty input: an empty file
    if (!file)
        return nullptr;
    // The file spans the whole copy and the mark becomes the start offset: with 10 bytes and 3
    // taken, the region starts at 3 and is 7 long.
    PdfObject none;
    none.setNull();
    return new FileStream(file, static_cast<int64_t>(taken),
                          static_cast<int64_t>(bytes.size() - taken), &none);
}

size_t drainStream(Stream* s, size_t limit, bool byteByByte) {
    s->restart();
    size_t count = 0;
    if (byteByByte) {
        while (count < limit && s->peekChar() != -1 && s->getNextChar() != -1)
            ++count;
        return count;
    }
    uint8_t block[4096];
    while (count < limit) {
        int got = s->read(block, sizeof block);
        count += static_cast<size_t>(got);
        // A short block counts as the end. The limit is tested only between blocks, so a limit of
        // 5000 can give 8192.
        if (got < static_cast<int>(sizeof block))
            break;
    }
    return count;
}

bool fuzzRunsQuietly = false;

void startFuzzRun() {
    settings = Settings();
    settings.quiet = fuzzRunsQuietly;
    initErrorReporting();
    activeXrefTable = nullptr;
}

std::string makeScratchDirectory() {
    // mkdtemp fills in the name in place, hence a writable array.
    char name[] = "/tmp/skrivel-fuzz-XXXXXX";
    return mkdtemp(name) ? std::string(name) : std::string();
}

void removeScratchDirectory(const std::string& path) {
    if (path.empty())
        return;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((path + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}
