/*
 * Fills a ShrinkleOptions from the program's name and its arguments. applyProgramName and
 * parseArguments write to the same struct, and a field that neither touches keeps the value it
 * came with. Flags and file names may be mixed: names are only collected here, so a flag after a
 * name still applies to it.
 */
#include "lzw/ShrinkleOptions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "lzw/ZFormat.h"

void applyProgramName(const char* invocationName, ShrinkleOptions* options) {
    // Only the part after the last slash counts, so "/usr/bin/unshrinkle" selects expanding just
    // as "unshrinkle" does.
    const char* slash = strrchr(invocationName, '/');
    const char* name = slash ? slash + 1 : invocationName;
    if (strcmp(name, "unshrinkle") == 0) {
        options->expand = true;
    } else if (strcmp(name, "shrinklecat") == 0) {
        options->expand = true;
        options->toStdout = true;
    }
}

void printVersion() {
    fprintf(stderr, "%s, patchlevel %d\n", "shrinkle 4.1", 1);
    fprintf(stderr, "Options: ");
    fprintf(stderr, "VOIDSIG, ");
    fprintf(stderr, "BITS = %d\n", zformat::largestBits);
}

namespace {

// Leading decimal digits as a number, 0 when there are none; large values
// saturate (they are clamped to 16 anyway).
int leadingNumber(const char* text) {
    while (isspace(static_cast<unsigned char>(*text)))
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    long value = 0;
    while (isdigit(static_cast<unsigned char>(*text))) {
        // Growth stops at seven digits, 9999999 at most, so the value cannot overflow; further
        // digits are still skipped.
        if (value < 1000000)
            value = value * 10 + (*text - '0');
        text++;
    }
    return static_cast<int>(negative ? -value : value);
}

int clampBits(int bits) {
    if (bits < zformat::initialBits)
        return zformat::initialBits;
    if (bits > zformat::largestBits)
        return zformat::largestBits;
    return bits;
}

} // namespace

ParseOutcome parseArguments(int argc, char** argv, ShrinkleOptions* options, char* badFlag) {
    for (int arg = 1; arg < argc; arg++) {
        const char* text = argv[arg];
        if (text[0] != '-') {
            options->files.push_back(text);
            continue;
        }
        // Letters can be grouped: "-cvb12" sets c and v, then b takes "12" and ends the argument.
        bool numberTaken = false;
        for (const char* letter = text + 1; *letter && !numberTaken; letter++) {
            switch (*letter) {
            case 'd':
                options->expand = true;
                break;
            case 'c':
                options->toStdout = true;
                break;
            case 'f':
            case 'F':
                options->overwrite = true;
                options->force = true;
                break;
            case 'v':
                options->quiet = false;
                // The last of -v and -q wins. quietAsked tells an explicit -q from plain quiet,
                // which still lets skipped named inputs be reported.
                options->quietAsked = false;
                break;
            case 'q':
                options->quiet = true;
                options->quietAsked = true;
                break;
            case 'n':
                options->noHeader = true;
                break;
            case 'C':
                options->blockMode = false;
                break;
            case 'r':
            case 'R':
                options->recursive = true;
                break;
            case 'V':
                printVersion();
                break;
            case 'b':
                if (letter[1] != '\0') {
                    options->maxbits = leadingNumber(letter + 1);
                } else {
                    // Advancing arg keeps the outer loop from taking the number as a file name.
                    // The next argument is used whatever it holds: "-b -3" gives -3, later
                    // clamped.
                    if (++arg >= argc)
                        return ParseOutcome::MissingMaxbits;
                    options->maxbits = leadingNumber(argv[arg]);
                }
                numberTaken = true; // the rest of the argument was the number
                break;
            default:
                *badFlag = *letter;
                return ParseOutcome::UnknownFlag;
            }
        }
    }
    // Clamping comes after the loop, so "-b 20" ends as 16; the early error returns leave maxbits
    // unclamped.
    options->maxbits = clampBits(options->maxbits);
    return ParseOutcome::Run;
}
