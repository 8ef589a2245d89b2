// Times the Flate decoder as the converter drives it: a FileStream over a
// file of zlib data, a FlateStream on top, read one getNextChar per decoded
// byte or in blocks through read().
//
//     flate_bench FILE REPEATS bytes|blocks [PREDICTOR COLUMNS COLORS BITS]
//
// Prints "bytes seconds checksum" for the fastest of REPEATS full passes.
// Built and run by flate_bench.py; not part of the build.
#include "bench/fastest_pass.h"
#include "stream/FileStream.h"
#include "stream/FlateStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 8) {
        fprintf(stderr,
                "usage: flate_bench FILE REPEATS bytes|blocks [PREDICTOR COLUMNS COLORS BITS]\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    if (!file) {
        perror(argv[1]);
        return 1;
    }
    int repeats = atoi(argv[2]);
    bool blocks = !strcmp(argv[3], "blocks");
    int params[4] = {1, 1, 1, 8};
    for (int i = 0; argc == 8 && i < 4; ++i)
        params[i] = atoi(argv[4 + i]);

    printFastestPass(
        repeats,
        [&] {
            PdfObject none;
            none.setNull();
            return new FlateStream(new FileStream(file, 0, -1, &none), params[0], params[1],
                                   params[2], params[3]);
        },
        blocks);
    fclose(file);
    return 0;
}
