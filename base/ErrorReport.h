// The converter's one channel for problems met in the input or the
// environment. A message is one flushed line on standard error: "Error (%d): "
// when a byte position applies (pos >= 0), "Error: " when none does, then the
// formatted text and a newline. Reporting never stops the program; the caller
// goes on with a default. With the quiet setting nothing is written at all.
#pragma once

#include <cstdint>

// Chooses the error stream once the quiet setting is known.
void initErrorReporting();

void reportError(int64_t pos, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
