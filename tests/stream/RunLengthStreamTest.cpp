/*
 * Decodes small run-length inputs through a filter made over a temporary file and compares the
 * bytes delivered, with nothing expected on standard error. The second test drives the stream by
 * hand to check peeking, restarting and the reported kind.
 */
#include "stream/RunLengthStream.h"
#include "support/FilterRun.h"

#include <gtest/gtest.h>

namespace {
Stream* runLength(Stream* inner) {
    return new RunLengthStream(inner);
}
} // namespace

// A length byte n below 128 copies the next n + 1 bytes, one above 128 repeats the next byte 257 -
// n times, and 128 ends the data: \xfe (254) repeats x 257 - 254 = 3 times.
TEST(RunLengthStream, DecodesRunsUpToTheEndCode) {
    std::string copied128(128, 'q');
    struct Row {
        const char* name;
        std::string input;
        std::string data;
    } rows[] = {
        // The byte strings are split where a letter follows an escape.
        // clang-format off
        {"copy and repeat", "\x02" "abc\xfex\x80", "abcxxx"},
        {"nothing behind the end code", std::string("\x00" "a\x80\x00" "b", 5), "a"},
        {"longest repeat", "\x81y\x80", std::string(128, 'y')},
        {"longest copy", "\x7f" + copied128 + "\x80", copied128},
        {"end code alone", "\x80", ""},
        {"empty", "", ""},
        {"no end code", std::string("\x00" "a\xffz", 4), "azz"},
        {"data ends inside a copy", "\x05" "ab", "ab"},
        {"data ends before a repeated byte", std::string("\x00" "a\xfe", 3), "a"},
        {"repeat of a zero byte", std::string("\xfd\x00\x80", 3), std::string(4, '\0')},
        // clang-format on
    };
    for (const Row& row : rows) {
        FilterRun run = runFilter(row.input, runLength);
        EXPECT_EQ(run.data, row.data) << row.name;
        EXPECT_EQ(run.messages, "") << row.name;
    }
}

TEST(RunLengthStream, PeekAndRestart) {
    FILE* f = fileWithBytes("\x01xy\x80");
    Stream* s = new RunLengthStream(fileRegion(f, 0, -1));
    s->restart();
    EXPECT_EQ(s->peekChar(), 'x');
    EXPECT_EQ(s->peekChar(), 'x');
    EXPECT_EQ(s->getNextChar(), 'x');
    EXPECT_EQ(readAll(s), "y");
    // The end was reached just before, so this restart must go back to the first byte and clear
    // the end state.
    s->restart();
    EXPECT_EQ(readAll(s), "xy");
    EXPECT_EQ(s->getStreamKind(), StreamType::RunLength);
    delete s;
    fclose(f);
}
