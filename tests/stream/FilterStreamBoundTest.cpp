// A filter delivers at most maxDecodedBytes between restarts: run-length
// data of a few megabytes that expands beyond the bound ends exactly there,
// with one message, and again after a restart. Data that stops at the
// bound itself is delivered whole, silently.
#include "stream/FilterStream.h"
#include "stream/RunLengthStream.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs of 128 zeros, count of them, then the end of the data.
std::string zeroRuns(uint64_t count) {
    std::string out;
    out.reserve(static_cast<size_t>(2 * count + 1));
    for (uint64_t i = 0; i < count; ++i)
        out += std::string("\x81\x00", 2);
    return out + "\x80";
}

uint64_t readInBlocks(Stream* s) {
    uint8_t block[65536];
    uint64_t total = 0;
    for (int got; (got = s->read(block, sizeof block)) > 0;)
        total += static_cast<uint64_t>(got);
    return total;
}

const uint64_t runsToBound = FilterStream::maxDecodedBytes / 128;
const char* const boundMessage = "Too much data decoded from stream; the rest is ignored\n";

} // namespace

TEST(FilterStreamBound, OutputEndsAtTheBoundWithOneMessage) {
    FILE* f = fileWithBytes(zeroRuns(runsToBound + 1000));
    Stream* s = new RunLengthStream(fileRegion(f, 0, -1));
    testing::internal::CaptureStderr();
    s->restart();
    EXPECT_EQ(readInBlocks(s), FilterStream::maxDecodedBytes);
    EXPECT_EQ(s->getNextChar(), -1);
    EXPECT_EQ(s->peekChar(), -1);
    s->restart();
    EXPECT_EQ(readInBlocks(s), FilterStream::maxDecodedBytes);
    std::string messages = testing::internal::GetCapturedStderr();
    size_t first = messages.find(boundMessage);
    ASSERT_NE(first, std::string::npos) << messages;
    EXPECT_NE(messages.find(boundMessage, first + 1), std::string::npos) << "once per restart";
    EXPECT_EQ(messages.find(boundMessage, messages.find(boundMessage, first + 1) + 1),
              std::string::npos);
    delete s;
    fclose(f);
}

TEST(FilterStreamBound, DataUpToTheBoundIsWhole) {
    FILE* f = fileWithBytes(zeroRuns(runsToBound));
    Stream* s = new RunLengthStream(fileRegion(f, 0, -1));
    testing::internal::CaptureStderr();
    s->restart();
    EXPECT_EQ(readInBlocks(s), FilterStream::maxDecodedBytes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    delete s;
    fclose(f);
}
