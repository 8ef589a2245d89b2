// Times the Flate decoder as the converter drives it: a FileStream over a
// file of zlib data, a FlateStream on top, one getNextChar per decoded byte.
//
//     flate_bench FILE REPEATS [PREDICTOR COLUMNS COLORS BITS]
//
// Prints "bytes seconds" for the fastest of REPEATS full passes. Built and run
// by flate_bench.py; not part of the build.
#include "bench/stream_timing.h"
#include "stream/FlateStream.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int repeats;
    FILE* file = openBenchInput(
        argc, argv, 3, 7, "flate_bench FILE REPEATS [PREDICTOR COLUMNS COLORS BITS]", &repeats);
    if (!file)
        return 2;
    int params[4] = {1, 1, 1, 8};
    for (int i = 0; argc == 7 && i < 4; ++i)
        params[i] = atoi(argv[3 + i]);

    printFastestPass(file, repeats, [&params](Stream* source) -> Stream* {
        return new FlateStream(source, params[0], params[1], params[2], params[3]);
    });
    fclose(file);
    return 0;
}
