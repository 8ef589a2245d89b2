/*
 * Feeds ASCII85 text to the decoder and compares the bytes and messages that come out. The table
 * test passes its inputs to runFilter with a small factory that puts the decoder over the inner
 * stream. The other test drives a decoder by hand, because peeking, reading and restarting act on
 * the same position.
 */
#include "stream/ASCII85Stream.h"
#include "support/FilterRun.h"

#include <gtest/gtest.h>

namespace {
Stream* base85(Stream* inner) {
    return new ASCII85Stream(inner);
}
} // namespace

TEST(ASCII85Stream, DecodesGroupsUpToTheEndMarker) {
    const std::string zeros(8, '\0');
    struct Row {
        const char* name;
        std::string input;
        // A short last group is padded with the highest digit: 9jn becomes 24, 73, 77, 84, 84, or
        // 0x4d611b8a, whose top two bytes are Ma. Zeros would give 0x4d60ff52 and spoil the second
        // byte.
        std::string data;
    } rows[] = {
        {"one group", "9jqo^~>", "Man "},
        {"two groups", "9jqo^9jqo^~>", "Man Man "},
        {"last group of three", "9jn~>", "Ma"},
        {"no end marker", "9jn", "Ma"},
        {"one character gives nothing", "9~>", ""},
        {"end marker alone", "~>", ""},
        {"empty", "", ""},
        {"z", "z~>", zeros.substr(0, 4)},
        {"zz", "zz~>", zeros},
        {"line breaks inside a group", "9jq\r\no^~>", "Man "},
        {"blank inside a group", "9jq o^~>", "Man "},
        {"every white space", std::string("\t9j\0q\fo ^\r\n~>", 13), "Man "},
        {"white space between groups", "9jqo^ \n z ~>", std::string("Man \0\0\0\0", 8)},
        {"largest group", "s8W-!~>", "\xff\xff\xff\xff"},
        {"z inside a group is a digit", "9jqzo~>", "\x4d\x61\x71\xd8"},
        {"beyond 2^32 wraps", "uuuuu~>", "\x08\x78\x0e\xc4"},
        {"nothing behind the marker", "9jqo^~>9jqo^", "Man "},
    };
    for (const Row& row : rows) {
        FilterRun run = runFilter(row.input, base85);
        EXPECT_EQ(run.data, row.data) << row.name;
        EXPECT_EQ(run.messages, "") << row.name;
    }
}

TEST(ASCII85Stream, PeekAndRestart) {
    FILE* f = fileWithBytes("9jqo^~>");
    Stream* s = new ASCII85Stream(fileRegion(f, 0, -1));
    s->restart();
    EXPECT_EQ(s->peekChar(), 'M');
    EXPECT_EQ(s->peekChar(), 'M');
    EXPECT_EQ(s->getNextChar(), 'M');
    EXPECT_EQ(readAll(s), "an ");
    EXPECT_EQ(s->getNextChar(), -1);
    // The end was reached, so this must clear that state too.
    s->restart();
    EXPECT_EQ(readAll(s), "Man ");
    EXPECT_EQ(s->getStreamKind(), StreamType::ASCII85);
    delete s;
    fclose(f);
}
