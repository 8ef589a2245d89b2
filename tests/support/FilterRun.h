// Test fixture for decoders: runs a filter, made by a given function around
// a FileStream over given bytes, from its restart to its end (or to a limit)
// and returns what it delivered and the messages it gave, each as a string;
// and bytes written as bits, for the codes of the fax decoder.
#pragma once

#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct FilterRun {
    std::string data;
    std::string messages;
};

typedef std::function<Stream*(Stream*)> MakeFilter;

// Bytes from a text of 0s and 1s (other characters only space the codes of a
// bit-level format out), the last byte completed with 0 bits.
inline std::string packBits(const std::string& text) {
    std::string out;
    int count = 0, byte = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            continue;
        byte = byte * 2 + (c - '0');
        if (++count == 8) {
            out += static_cast<char>(byte);
            count = byte = 0;
        }
    }
    if (count)
        out += static_cast<char>(byte << (8 - count));
    return out;
}

inline FilterRun runFilter(const std::string& input, const MakeFilter& make,
                           size_t limit = std::string::npos) {
    FILE* f = fileWithBytes(input);
    FilterRun run;
    testing::internal::CaptureStderr();
    Stream* filter = make(fileRegion(f, 0, -1));
    filter->restart();
    for (int c; run.data.size() < limit && (c = filter->getNextChar()) != -1;)
        run.data += static_cast<char>(c);
    run.messages = testing::internal::GetCapturedStderr();
    delete filter;
    fclose(f);
    return run;
}
