// The converter's configuration: the optional file ".dorvikrc" in the home
// directory, read once at start-up. Its only setting is the font search
// path, the directories in which external font files are looked for, one
// per "fontpath DIR" line, in the order of the lines. The path utilities
// serve the file and the font search: the home directory and the joining of
// a file name onto a directory path.
//
// The configuration owns its directory texts; freeConfig() releases them at
// the end of the run. Nothing here reports anything: a missing file simply
// leaves the search path empty.
#pragma once

#include "base/ByteString.h"

struct ConfigParams {
    // count directories followed by a null terminating entry; null before
    // the first loadConfig() and after freeConfig().
    ByteString** fontSearchPath = nullptr;
    int capacity = 0; // slots allocated: 8 at first, growing by 8
    int count = 0;
};

extern ConfigParams configParams;

// Reads fileName from the home directory; earlier contents are released.
void loadConfig(const char* fileName);
void freeConfig();

// The directories, front to back up to the null entry; never null (an empty
// list when no configuration was read).
ByteString* const* fontSearchPath();

// A new string with $HOME, or "." when it is not set; the caller owns it.
ByteString* homeDirectory();

// Joins fileName onto path in place and returns path: "." keeps the path,
// ".." removes its last component, any other name is appended behind a "/"
// unless the path is empty or already ends in "/" or "\".
ByteString* joinPath(ByteString* path, const char* fileName);
