// The measure the decoder benches share: REPEATS passes, each over a chain
// made afresh, from its restart to its end with one getNextChar per decoded
// byte as the lexer reads, or (blocks) with read() in blocks of 4096 bytes
// as font programs and image rows are read; prints "bytes seconds checksum"
// of the fastest pass on standard output.
#pragma once

#include "stream/Stream.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

inline void printFastestPass(int repeats, const std::function<Stream*()>& makeChain,
                             bool blocks = false) {
    static uint8_t block[4096];
    double best = 1e30;
    long long bytes = 0;
    unsigned sum = 0;
    for (int r = 0; r < repeats; ++r) {
        Stream* stream = makeChain();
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
}
