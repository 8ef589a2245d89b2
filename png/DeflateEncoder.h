// A deflate compressor over a buffer held whole in memory, and the zlib
// stream around it (two header bytes, the deflate data, the Adler-32 of the
// input high byte first).
//
// Matches are found by LZ77 over a 32 KiB window through hash chains of
// three-byte prefixes, with lazy evaluation: a match is taken only when the
// match that starts one byte later is not longer. The symbols of a block are
// written with the cheapest of a dynamic Huffman code, the fixed code and a
// stored copy, counted exactly in bits before the block is written.
//
// The encoder owns its tables for the duration of one compress call; the
// caller owns the input and the output string, to which bytes are appended.
// Positions are held in 32 bits: an input stays below 2 GiB, as every
// ByteString does.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteString;

class DeflateEncoder {
public:
    // How hard the match finder works, in the terms of the classic levels:
    // chains followed, and the match lengths at which it works less.
    struct Effort {
        int maxChain;
        int goodLength;
        int niceLength;
        int maxLazy;
    };
    static constexpr Effort defaultEffort = {128, 8, 128, 16};

    explicit DeflateEncoder(Effort effort = defaultEffort) : effort(effort) {}

    // Raw deflate data of the input, appended to out.
    void compress(const uint8_t* data, size_t length, ByteString* out) const;
    // The input as a zlib stream, appended to out.
    void compressZlib(const uint8_t* data, size_t length, ByteString* out) const;

private:
    Effort effort;
};
