// Times the DCT decoder as the converter drives it: a FileStream over a JPEG
// file, a DCTStream on top, one getNextChar per decoded byte.
//
//     dct_bench FILE REPEATS [blocks]
//
// With "blocks" the output is taken by read() in blocks instead. Prints "bytes seconds checksum"
// for the fastest of REPEATS full passes. Built and run by dct_bench.py; not part of the build.
#include "bench/stream_timing.h"
#include "stream/DCTStream.h"

#include <cstdio>

int main(int argc, char** argv) {
    int repeats;
    FILE* file = openBenchInput(argc, argv, 3, 4, "dct_bench FILE REPEATS [blocks]", &repeats);
    if (!file)
        return 2;
    printFastestPass(
        file, repeats, [](Stream* source) -> Stream* { return new DCTStream(source); }, argc == 4);
    fclose(file);
    return 0;
}
