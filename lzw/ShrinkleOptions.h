// The settings of one shrinkle run, from the program name and the command
// line. Options apply to every file named, wherever they stand, so the whole
// line is read before any file is touched; file names are kept in order.
#pragma once

#include <string>
#include <vector>

struct ShrinkleOptions {
    bool expand = false;
    bool toStdout = false;
    bool quiet = true;
    // The last of -q and -v on the command line was -q: even the messages
    // about a named input that was skipped stay unsaid.
    bool quietAsked = false;
    bool overwrite = false;
    bool force = false;
    bool recursive = false;
    bool noHeader = false;
    bool blockMode = true;
    int maxbits = 16;
    std::vector<std::string> files;
};

enum class ParseOutcome { Run, UnknownFlag, MissingMaxbits };

// "unshrinkle" expands, "shrinklecat" expands to standard output; the name
// is what follows the last "/" of the invocation name.
void applyProgramName(const char* invocationName, ShrinkleOptions* options);

// Reads argv[1..argc-1]. -V prints the version text on standard error as it
// is met. On UnknownFlag *badFlag holds the letter. maxbits ends up in 9..16.
ParseOutcome parseArguments(int argc, char** argv, ShrinkleOptions* options, char* badFlag);

void printVersion();
