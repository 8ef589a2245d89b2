// Times the DCT decoder as the converter drives it: a FileStream over a JPEG
// file, a DCTStream on top, one getNextChar per decoded byte.
//
//     dct_bench FILE REPEATS
//
// Prints "bytes seconds checksum" for the fastest of REPEATS full passes.
// Built and run by dct_bench.py; not part of the build.
#include "bench/stream_timing.h"
#include "stream/DCTStream.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: dct_bench FILE REPEATS\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    if (!file) {
        perror(argv[1]);
        return 1;
    }
    int repeats = atoi(argv[2]);
    printFastestPass(file, repeats,
                     [](Stream* source) -> Stream* { return new DCTStream(source); });
    fclose(file);
    return 0;
}
