// Times the Flate decoder as the converter drives it: a FileStream over a
// file of zlib data, a FlateStream on top, read either one getNextChar per
// decoded byte (as the lexer reads content) or in blocks of 4096 bytes
// through read() (as font programs and image samples are read).
//
//     flate_bench FILE REPEATS bytes|blocks [PREDICTOR COLUMNS COLORS BITS]
//
// Prints "bytes seconds checksum" for the fastest of REPEATS full passes.
// Built and run by flate_bench.py; not part of the build.
#include "stream/FileStream.h"
#include "stream/FlateStream.h"

#include <chrono>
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

    double best = 1e30;
    long long bytes = 0;
    unsigned sum = 0;
    static uint8_t block[4096];
    for (int r = 0; r < repeats; ++r) {
        PdfObject none;
        none.setNull();
        Stream* stream = new FlateStream(new FileStream(file, 0, -1, &none), params[0], params[1],
                                         params[2], params[3]);
        auto start = std::chrono::steady_clock::now();
        stream->restart();
        bytes = 0;
        if (blocks) {
            for (int n; (n = stream->read(block, sizeof block)) > 0; bytes += n)
                sum += block[n - 1];
        } else {
            for (int c; (c = stream->getNextChar()) >= 0; ++bytes)
                sum += static_cast<unsigned>(c);
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best)
            best = took.count();
        delete stream;
    }
    printf("%lld %.6f %u\n", bytes, best, sum);
    fclose(file);
    return 0;
}
