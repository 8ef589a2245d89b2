// shrinkle: compresses files into the .Z format and expands them again.
// Named "unshrinkle" it expands; named "shrinklecat" it expands to standard
// output.
#include <cstdio>

#include "lzw/Shrinkle.h"
#include "lzw/ShrinkleOptions.h"

namespace {
const char usageLine[] = "Usage: shrinkle [-dfvcVr] [-b maxbits] [file ...]\n";
}

int main(int argc, char** argv) {
    bool background = Shrinkle::setUpInterrupts();
    ShrinkleOptions options;
    applyProgramName(argc > 0 ? argv[0] : "shrinkle", &options);
    char badFlag = 0;
    switch (parseArguments(argc, argv, &options, &badFlag)) {
    case ParseOutcome::UnknownFlag:
        fprintf(stderr, "Unknown flag: '%c'; ", badFlag);
        fprintf(stderr, "%s", usageLine);
        return 1;
    case ParseOutcome::MissingMaxbits:
        fprintf(stderr, "Missing maxbits\n");
        fprintf(stderr, "%s", usageLine);
        return 1;
    case ParseOutcome::Run:
        break;
    }
    Shrinkle shrinkle(options, background);
    return shrinkle.run();
}
