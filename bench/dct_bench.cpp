// Times the DCT decoder as the converter drives it: a FileStream over a JPEG
// file, a DCTStream on top, one getNextChar per decoded byte.
//
//     dct_bench FILE REPEATS
//
// Prints "bytes seconds checksum" for the fastest of REPEATS full passes.
// Built and run by dct_bench.py; not part of the build.
#include "bench/fastest_pass.h"
#include "stream/DCTStream.h"
#include "stream/FileStream.h"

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
    printFastestPass(atoi(argv[2]), [&] {
        PdfObject none;
        none.setNull();
        return new DCTStream(new FileStream(file, 0, -1, &none));
    });
    fclose(file);
    return 0;
}
