// In-process helpers for the .Z engine tests: compress or expand a byte
// vector through memory sources and sinks, and make test inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lzw/ZFormat.h"

using Bytes = std::vector<uint8_t>;

struct ZSettings {
    int maxbits = 16;
    bool blockMode = true;
    bool header = true;
};

Bytes compressBytes(const Bytes& input, const ZSettings& settings = ZSettings(),
                    int64_t inputSize = -2);

struct Expanded {
    zformat::Result result;
    Bytes bytes;
};

// Expands a stream with a header, or a bare code stream with the settings.
Expanded expandBytes(const Bytes& stream, const ZSettings& settings = ZSettings(),
                     size_t pieceSize = 65536);

Bytes bytesOf(const std::string& text);

// Deterministic inputs: text-like lines, uniform noise, long runs.
Bytes textInput(size_t length, uint32_t seed);
Bytes noiseInput(size_t length, uint32_t seed);
Bytes runsInput(size_t length, uint32_t seed);

// The three header bytes in front of a code stream.
Bytes withHeader(uint8_t flags, const Bytes& codes);

// Packs codes of one width least significant bit first, as a test fixture.
Bytes packCodes(const std::vector<int>& codes, int width);
