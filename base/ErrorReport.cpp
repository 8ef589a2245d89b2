#include "base/ErrorReport.h"

#include "base/Settings.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace {
// Messages before initErrorReporting() (in unit tests, say) still go to
// standard error unless the quiet setting is on.
bool initialised = false;
FILE* errorStream = nullptr;

FILE* currentStream() {
    if (!initialised)
        return settings.quiet ? nullptr : stderr;
    return errorStream;
}
} // namespace

void initErrorReporting() {
    errorStream = settings.quiet ? nullptr : stderr;
    initialised = true;
}

void reportError(int64_t pos, const char* format, ...) {
    FILE* out = currentStream();
    if (!out)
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
    fflush(out);
}
