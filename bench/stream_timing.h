// The timing loop of the decoder benches: full passes over a fresh chain
// made by makeStream (a decoder over a FileStream of the file), each read as
// the converter reads it, one getNextChar per decoded byte. Prints
// "bytes seconds checksum" for the fastest of repeats passes; the checksum
// keeps the reading from being optimised away.
#pragma once

#include "pdf/PdfObject.h"
#include "stream/FileStream.h"

#include <chrono>
#include <cstdio>

template <class MakeStream> void printFastestPass(FILE* file, int repeats, MakeStream makeStream) {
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
        for (int c; (c = stream->getNextChar()) >= 0; ++bytes)
            sum += static_cast<unsigned>(c);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best)
            best = took.count();
        delete stream;
    }
    printf("%lld %.6f %u\n", bytes, best, sum);
}
