// Test fixture for decoders: runs a filter, made by a given function around
// a FileStream over given bytes, from its restart to its end (or to a limit)
// and returns what it delivered and the messages it gave, each as a string.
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
