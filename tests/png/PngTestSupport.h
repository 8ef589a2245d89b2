// Helpers of the PNG writer's tests: our own inflater over bytes in memory
// (with the PNG row predictor when asked for, which undoes the row filters),
// and the chunks of a PNG file with their stored CRCs.
#pragma once

#include "base/ByteString.h"
#include "stream/FlateStream.h"
#include "support/ByteFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::string bytesOf(const ByteString* s) {
    return std::string(s->cString(), static_cast<size_t>(s->getLength()));
}

// predictor 1 inflates only; 15 also unfilters rows of columns pixels of
// colors samples of bits each.
inline std::string inflated(const std::string& zlibData, int predictor = 1, int columns = 1,
                            int colors = 1, int bits = 8) {
    FILE* f = fileWithBytes(zlibData);
    Stream* s = new FlateStream(fileRegion(f, 0, -1), predictor, columns, colors, bits);
    s->restart();
    std::string out = readAll(s);
    delete s;
    fclose(f);
    return out;
}

inline uint32_t bigEndian(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

struct PngChunk {
    std::string type;
    std::string data;
    uint32_t storedCrc;
};

// The chunks behind the signature; empty when the signature is wrong or a
// chunk runs past the end.
inline std::vector<PngChunk> pngChunks(const std::string& file) {
    std::vector<PngChunk> chunks;
    if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return chunks;
    for (size_t at = 8; at < file.size();) {
        if (at + 12 > file.size())
            return {};
        uint32_t n = bigEndian(file, at);
        if (at + 12 + n > file.size())
            return {};
        chunks.push_back(
            {file.substr(at + 4, 4), file.substr(at + 8, n), bigEndian(file, at + 8 + n)});
        at += 12 + n;
    }
    return chunks;
}
