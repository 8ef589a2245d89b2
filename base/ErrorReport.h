// The converter's one channel for problems met in the input or the
// environment. A message is one line on standard error: "Error (%d): " when a
// byte position applies (pos >= 0), "Error: " when none does, then the
// formatted text and a newline. Reporting never stops the program; the caller
// goes on with a default. With the quiet setting nothing is written at all.
//
// A hostile file can make one problem repeat millions of times, so, once a
// run has started its message windows, within
// one window (a page, or what comes before the first page) a message of one
// text is printed 100 times at most; the rest are counted, and when the
// window ends one line says how many more of that text there were. Once
// the windows have started the error stream is buffered and flushed at the
// end of every window; exit() flushes what is left.
#pragma once

#include <cstdint>

// Chooses the error stream once the quiet setting is known.
void initErrorReporting();

void reportError(int64_t pos, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// From now on: repeated messages are bounded per window and the stream is
// buffered (the converter's run; unit tests see every message at once).
void startMessageWindows();
// Ends a window: reports what was suppressed in it and flushes the stream.
void endMessageWindow();

// Messages of one text printed per window before the rest are counted.
const int maxRepeatedMessages = 100;
