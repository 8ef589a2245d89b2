#include "base/ErrorReport.h"

#include "base/Settings.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {
// Messages before initErrorReporting() (in unit tests, say) still go to
// standard error unless the quiet setting is on. Until startMessageWindows()
// each message is flushed at once and none is held back.
bool initialised = false;
bool windows = false;
FILE* errorStream = nullptr;

// Per text of the window: how many were printed and how many not. Texts are
// the program's own format strings, so the table stays small.
struct Repeats {
    int printed = 0;
    int64_t suppressed = 0;
};
std::unordered_map<const char*, Repeats> repeats;
std::vector<const char*> suppressedTexts; // in the order they were first held back

FILE* currentStream() {
    if (!initialised)
        return settings.quiet ? nullptr : stderr;
    return errorStream;
}

// Held back: the text has been printed as often as a window allows.
bool holdBack(const char* format) {
    Repeats& r = repeats[format];
    if (r.printed < maxRepeatedMessages) {
        ++r.printed;
        return false;
    }
    if (r.suppressed++ == 0)
        suppressedTexts.push_back(format);
    return true;
}

char errorBuffer[1 << 16];
} // namespace

void initErrorReporting() {
    errorStream = settings.quiet ? nullptr : stderr;
    initialised = true;
}

void startMessageWindows() {
    if (errorStream)
        setvbuf(errorStream, errorBuffer, _IOFBF, sizeof errorBuffer);
    windows = true;
}

void reportError(int64_t pos, const char* format, ...) {
    FILE* out = currentStream();
    if (!out || (windows && holdBack(format)))
        return;
    if (pos >= 0)
        fprintf(out, "Error (%" PRId64 "): ", pos);
    else
        fputs("Error: ", out);
    va_list args;
    va_start(args, format);
    vfprintf(out, format, args);
    va_end(args);
    fputc('\n', out);
    if (!windows)
        fflush(out);
}

void endMessageWindow() {
    FILE* out = currentStream();
    if (out) {
        for (const char* text : suppressedTexts)
            fprintf(out, "Error: %" PRId64 " more messages \"%s\" suppressed\n", repeats[text].suppressed, text);
        fflush(out);
    }
    repeats.clear();
    suppressedTexts.clear();
}
