/*
 * Checks the hexadecimal decoder on both its output and its complaints about illegal digits. The
 * table test collects the whole output of an input through runFilter, so it shows what is reported
 * but not when. The second test therefore reads byte by byte and captures stderr in two stretches,
 * then restarts and reads the same data in bulk.
 */
#include "stream/ASCIIHexStream.h"
#include "stream/SubStream.h"
#include "support/FilterRun.h"

#include <gtest/gtest.h>

namespace {
Stream* hex(Stream* inner) {
    return new ASCIIHexStream(inner);
}
} // namespace

TEST(ASCIIHexStream, DecodesPairsUpToTheEndMarker) {
    struct Row {
        const char* name;
        std::string input;
        std::string data;
        // The offset counts the input consumed once a pair is complete. In 4142Gx> the third pair
        // ends after 6 bytes, so both its messages say 6, although G is at offset 4.
        const char* messages;
    } rows[] = {
        {"white space anywhere", "4 1\n42 >", "AB", ""},
        {"every white space", "\t4\r1\f\v 4\n2 >", "AB", ""},
        {"odd final digit", "414>", "A@", ""},
        {"end marker alone", ">", "", ""},
        {"empty", "", "", ""},
        {"both cases", "6a6B>", "jk", ""},
        {"nothing behind the marker", "41>42", "A", ""},
        {"illegal low digit keeps the high", "4G>", "\x40",
         "Error (2): Illegal character <47> in ASCIIHex stream\n"},
        {"illegal high digit counts 0", "G4>", "\x04",
         "Error (2): Illegal character <47> in ASCIIHex stream\n"},
        {"two illegal digits", "4142Gx>", std::string("AB\0", 3),
         "Error (6): Illegal character <47> in ASCIIHex stream\n"
         "Error (6): Illegal character <78> in ASCIIHex stream\n"},
        {"illegal first, marker second", "G>", std::string("\0", 1),
         "Error (2): Illegal character <47> in ASCIIHex stream\n"},
        {"no marker after a pair", "4142", "AB", ""},
        {"no marker after one digit", "414", "A@", ""},
        {"no marker after white space", "41 \n", "A", ""},
        {"a NUL is no white space", std::string("4\0001>", 4), "\x40\x10",
         "Error (2): Illegal character <00> in ASCIIHex stream\n"},
    };
    for (const Row& row : rows) {
        FilterRun run = runFilter(row.input, hex);
        EXPECT_EQ(run.data, row.data) << row.name;
        EXPECT_EQ(run.messages, row.messages) << row.name;
    }
}

// The message for a spoilt byte comes when the reader reaches that byte,
// with the offset at which its pair was read.
TEST(ASCIIHexStream, ReportsWhenTheReaderReachesTheByte) {
    FILE* f = fileWithBytes("41 4G 42>");
    Stream* s = new ASCIIHexStream(fileRegion(f, 0, -1));
    s->restart();
    testing::internal::CaptureStderr();
    EXPECT_EQ(s->getNextChar(), 'A');
    // Silence here proves that delivering A does not decode the following pair ahead of time.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // This capture runs to the end of the data, so two peeks and a read of the spoilt byte must
    // together give a single message.
    testing::internal::CaptureStderr();
    EXPECT_EQ(s->peekChar(), 0x40);
    EXPECT_EQ(s->peekChar(), 0x40);
    EXPECT_EQ(s->getNextChar(), 0x40);
    EXPECT_EQ(s->getNextChar(), 'B');
    EXPECT_EQ(s->getNextChar(), -1);
    EXPECT_EQ(s->getNextChar(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error (5): Illegal character <47> in ASCIIHex stream\n");
    s->restart();
    testing::internal::CaptureStderr();
    uint8_t buffer[8];
    // Eight bytes are asked for and three exist: A, 0x40 and B. The restart makes the bad digit
    // count as new, so it is reported again.
    EXPECT_EQ(s->read(buffer, 8), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error (5): Illegal character <47> in ASCIIHex stream\n");
    EXPECT_EQ(s->getStreamKind(), StreamType::ASCIIHex);
    delete s;
    fclose(f);
}
