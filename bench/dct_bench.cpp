// Times the DCT decoder as the converter drives it: a FileStream over a JPEG
// file, a DCTStream on top, one getNextChar per decoded byte.
//
//     dct_bench FILE REPEATS
//
// Prints "bytes seconds checksum" for the fastest of REPEATS full passes.
// Built and run by dct_bench.py; not part of the build.
#include "stream/DCTStream.h"
#include "stream/FileStream.h"

#include <chrono>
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
    double best = 1e30;
    long long bytes = 0;
    unsigned sum = 0;
    for (int r = 0; r < repeats; ++r) {
        PdfObject none;
        none.setNull();
        Stream* stream = new DCTStream(new FileStream(file, 0, -1, &none));
        auto start = std::chrono::steady_clock::now();
        stream->restart();
        bytes = 0;
        for (int c; (c = stream->getNextChar()) >= 0; ++bytes)
            sum += static_cast<unsigned>(c);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best)
            best = took.count();
        delete stream;
    }
    printf("%lld %.6f %u\n", bytes, best, sum);
    fclose(file);
    return 0;
}
