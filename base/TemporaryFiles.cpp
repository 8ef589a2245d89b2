/*
 * Keeps a fixed table of paths: registering copies one into a free slot, removing frees the slot
 * and unlinks the file, and the signal handler unlinks what is still marked used.
 */
#include "base/TemporaryFiles.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

const int maxFiles = 16;
const int maxPathLength = 512;

struct Slot {
    char path[maxPathLength];
    volatile sig_atomic_t used;
};
Slot slots[maxFiles];

// The name is written before the slot is marked used, so the handler never
// sees half a name.
void removeAllAndEnd(int signal) {
    for (Slot& slot : slots)
        if (slot.used)
            unlink(slot.path);
    ::signal(signal, SIG_DFL);
    // The signal stays blocked while its handler runs, so this one takes its default action once
    // the handler returns.
    raise(signal);
}

} // namespace

void removeTemporaryFilesOnSignals() {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int s : signals) {
        struct sigaction old;
        sigaction(s, nullptr, &old);
        // A signal ignored at start, as under nohup, stays ignored.
        if (old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = removeAllAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
}

void registerTemporaryFile(const char* path) {
    size_t length = strlen(path);
    // The terminating zero needs a byte too, so 511 characters is the longest path kept.
    if (length >= static_cast<size_t>(maxPathLength))
        return;
    for (Slot& slot : slots)
        if (!slot.used) {
            memcpy(slot.path, path, length + 1);
            slot.used = 1;
            return;
        }
}

void removeTemporaryFile(const char* path) {
    for (Slot& slot : slots)
        if (slot.used && strcmp(slot.path, path) == 0)
            slot.used = 0;
    unlink(path);
}
