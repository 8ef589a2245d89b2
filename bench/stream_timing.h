// The timing loop of the decoder benches: full passes over a fresh chain
// made by makeStream (a decoder over a FileStream of the file), each read as
// the converter's sample readers read it, one getNextChar per decoded byte,
// or with blocks set by read() in blocks of 4096 bytes. Prints "bytes
// seconds checksum" for the fastest of repeats passes; the checksum keeps
// the reading from being optimised away.
#pragma once

#include "pdf/PdfObject.h"
#include "stream/FileStream.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The input file of a bench run with FILE REPEATS first among its arguments
// (argc one of the counts allowed), with repeats set; null after a usage line
// or a failure to open, printed on standard error.
inline FILE* openBenchInput(int argc, char** argv, int allowedA, int allowedB, const char* usage,
                            int* repeats) {
    if (argc != allowedA && argc != allowedB) {
        fprintf(stderr, "usage: %s\n", usage);
        return nullptr;
    }
    FILE* file = fopen(argv[1], "rb");
    if (!file) {
        perror(argv[1]);
        return nullptr;
    }
    *repeats = atoi(argv[2]);
    return file;
}

template <class MakeStream>
void printFastestPass(FILE* file, int repeats, MakeStream makeStream, bool blocks = false) {
    double best = 1e30;
    long long bytes = 0;
    unsigned sum = 0;
    for (int r = 0; r < repeats; ++r) {
        PdfObject none;
        none.setNull();
        Stream* stream = makeStream(new FileStream(file, 0, -1, &none));
        auto start = std::chrono::steady_clock::now();
        stream->restart();
        bytes = 0;
        if (blocks) {
            uint8_t buffer[4096];
            for (int n; (n = stream->read(buffer, static_cast<int>(sizeof(buffer)))) > 0;) {
                bytes += n;
                for (int i = 0; i < n; ++i)
                    sum += buffer[i];
            }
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
}
