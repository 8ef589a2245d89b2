// The temporary files of a run that must not outlive it, even when the run
// is interrupted: a signal handler removes every file still registered and
// then ends the process with the signal's usual status.
//
// Registration copies the name into a fixed table, so the handler touches
// only that table and unlink(), both safe inside a signal handler. A name
// that does not fit, or one more file than the table holds, is simply not
// registered (it is still removed in the normal way).
#pragma once

// Makes SIGINT, SIGTERM and SIGHUP remove the registered files; the
// signals' earlier dispositions are kept where they ignore the signal.
void removeTemporaryFilesOnSignals();

void registerTemporaryFile(const char* path);
// Forgets path and removes the file.
void removeTemporaryFile(const char* path);
