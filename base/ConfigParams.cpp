#include "base/ConfigParams.h"

#include "base/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ConfigParams configParams;

namespace {

const int pathSlotsStep = 8;
// The standard line reading into this buffer returns at most 254 bytes; a
// longer line arrives in pieces, each taken as a line of its own.
const int lineBufferSize = 255;

void startEmptySearchPath() {
    configParams.capacity = pathSlotsStep;
    configParams.count = 0;
    configParams.fontSearchPath = static_cast<ByteString**>(
        checkedAlloc(configParams.capacity * sizeof(ByteString*)));
    configParams.fontSearchPath[0] = nullptr;
}

// Keeps a slot free behind the new entry for the terminating null.
void appendSearchDirectory(const char* word, size_t length) {
    if (configParams.count + 1 >= configParams.capacity) {
        configParams.capacity += pathSlotsStep;
        configParams.fontSearchPath = static_cast<ByteString**>(checkedRealloc(
            configParams.fontSearchPath, configParams.capacity * sizeof(ByteString*)));
    }
    configParams.fontSearchPath[configParams.count++] =
        new ByteString(word, static_cast<int>(length));
    configParams.fontSearchPath[configParams.count] = nullptr;
}

bool isWordSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next word at or after *pos: its start, with its length in *length;
// null when the line has no more words.
const char* nextWord(const char** pos, size_t* length) {
    const char* p = *pos;
    while (*p && isWordSeparator(*p))
        ++p;
    if (!*p)
        return nullptr;
    const char* start = p;
    while (*p && !isWordSeparator(*p))
        ++p;
    *length = static_cast<size_t>(p - start);
    *pos = p;
    return start;
}

// "fontpath DIR" adds DIR; further words, other lines and a "fontpath"
// without a directory add nothing.
void readConfigLine(const char* line) {
    size_t length = 0;
    const char* word = nextWord(&line, &length);
    if (!word || length != 8 || memcmp(word, "fontpath", 8) != 0)
        return;
    word = nextWord(&line, &length);
    if (word)
        appendSearchDirectory(word, length);
}

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

void removeLastComponent(ByteString* path) {
    int length = path->getLength();
    int found = -1;
    // A separator in the last place does not count.
    for (int i = length - 2; i >= 0; --i)
        if (isSeparator(path->byteAt(i))) {
            found = i;
            break;
        }
    if (found >= 1) {
        int cut = path->byteAt(found - 1) == ':' ? found + 1 : found;
        path->erase(cut, length - cut);
    } else if (length >= 1 && (path->byteAt(0) == '/' || path->byteAt(0) == '\\')) {
        path->erase(1, length - 1);
    } else if (length >= 2 && path->byteAt(1) == ':') {
        path->erase(2, length - 2);
    } else {
        path->clear()->append("..");
    }
}

} // namespace

void loadConfig(const char* fileName) {
    freeConfig();
    startEmptySearchPath();
    ByteString* name = joinPath(homeDirectory(), fileName);
    FILE* file = fopen(name->cString(), "r");
    delete name;
    if (!file)
        return;
    char line[lineBufferSize];
    while (fgets(line, sizeof line, file))
        readConfigLine(line);
    fclose(file);
}

void freeConfig() {
    if (configParams.fontSearchPath) {
        for (int i = 0; i < configParams.count; ++i)
            delete configParams.fontSearchPath[i];
        checkedFree(configParams.fontSearchPath);
    }
    configParams.fontSearchPath = nullptr;
    configParams.capacity = 0;
    configParams.count = 0;
}

ByteString* const* fontSearchPath() {
    static ByteString* const emptyPath[1] = {nullptr};
    return configParams.fontSearchPath ? configParams.fontSearchPath : emptyPath;
}

ByteString* homeDirectory() {
    const char* home = getenv("HOME");
    return new ByteString(home ? home : ".");
}

ByteString* joinPath(ByteString* path, const char* fileName) {
    if (strcmp(fileName, ".") == 0)
        return path;
    if (strcmp(fileName, "..") == 0) {
        removeLastComponent(path);
        return path;
    }
    int length = path->getLength();
    if (length > 0) {
        char last = path->byteAt(length - 1);
        if (last != '/' && last != '\\')
            path->append('/');
    }
    return path->append(fileName);
}
