/*
 * Reads a region of a file through buf, where bufPos is the file offset of the first byte in buf.
 * refill moves bufPos on by the block just used up and reads on without seeking, so the file must
 * already stand at the new bufPos. restart and setPos set up that agreement by seeking, setting
 * bufPos and emptying the buffer together.
 */
#include "stream/FileStream.h"

#include "base/ErrorReport.h"
#include "pdf/PdfDict.h"

#include <cstdlib>
#include <cstring>

FileStream::FileStream(FILE* f, int64_t startOffset, int64_t dataLength, PdfObject* dictObject)
    : file(f), start(startOffset), length(dataLength), bufPtr(buf), bufEnd(buf),
      bufPos(startOffset), savedPos(-1), dict(std::move(*dictObject)) {}

FileStream::~FileStream() {
    if (savedPos >= 0)
        fseeko(file, savedPos, SEEK_SET);
}

PdfDict* FileStream::getStreamDict() {
    return dict.isDict() ? dict.dictValue() : nullptr;
}

void FileStream::emptyBuffer() {
    bufPtr = bufEnd = buf;
}

bool FileStream::refill() {
    // This adds the size of the whole block, so it is right only once the block is used up: after
    // 256 bytes at 1000, the next block is at 1256.
    bufPos += bufEnd - buf;
    emptyBuffer();
    int64_t blockSize = bufferSize;
    if (length != -1) {
        int64_t end = start + length;
        if (bufPos >= end)
            return false;
        // With start 100 and length 300, the second block begins at 356 and is cut to 44 bytes.
        if (bufPos + blockSize > end)
            blockSize = end - bufPos;
    }
    size_t got = fread(buf, 1, static_cast<size_t>(blockSize), file);
    bufEnd = buf + got;
    return got > 0;
}

int FileStream::read(uint8_t* buffer, int count) {
    return copyPending(bufPtr, bufEnd, buffer, count, [this] { return refill(); });
}

void FileStream::restart() {
    savedPos = ftello(file);
    fseeko(file, start, SEEK_SET);
    emptyBuffer();
    bufPos = start;
}

void FileStream::setPos(int64_t pos) {
    if (pos >= 0) {
        fseeko(file, pos, SEEK_SET);
        bufPos = pos;
    } else {
        fseeko(file, 0, SEEK_END);
        int64_t size = ftello(file);
        // In a 500-byte file, -800 becomes -500; a seek to before the start would fail and leave
        // the file at its end.
        if (pos < -size)
            pos = -size;
        fseeko(file, pos, SEEK_END);
        bufPos = ftello(file);
    }
    emptyBuffer();
}

namespace {
const int headerWindow = 1024;
const char headerMark[] = "%PDF-";
const int headerMarkLength = 5;

bool isVersionDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

bool FileStream::findHeader() {
    char window[headerWindow + 1];
    // Past the end of a short file, getNextChar gives -1, which fills the rest of the window with
    // 0xFF bytes.
    for (int i = 0; i < headerWindow; ++i)
        window[i] = static_cast<char>(getNextChar());
    window[headerWindow] = '\0';

    // The mark is looked for at offsets 0 to 1018: a mark that would end on
    // the last byte read does not count.
    int at = -1;
    for (int i = 0; i < headerWindow - headerMarkLength; ++i) {
        if (!strncmp(window + i, headerMark, headerMarkLength)) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        reportError(-1, "May not be a PDF file (continuing anyway)");
        return false;
    }
    start += at;

    char* version = window + at + headerMarkLength;
    char* end = version;
    while (*end && !isVersionDelimiter(*end))
        ++end;
    *end = '\0';
    // strtod gives 0 for text that is no number, which would pass the comparison, so the first
    // digit is checked separately.
    if (!(*version >= '0' && *version <= '9') || strtod(version, nullptr) > 1.3001) {
        reportError(getOffset(), "PDF version %s -- dorvik supports version %s (continuing anyway)",
                    version, "1.3");
        return false;
    }
    return true;
}
