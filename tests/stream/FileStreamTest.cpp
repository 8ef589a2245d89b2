/*
 * Checks how a FileStream delivers one region of a C file: where reading starts and stops, how far
 * it reads ahead, and what it does to the file position it shares with other users of the same
 * FILE. The tests write known bytes to a file, open a region by start and length (a length of -1
 * runs to the end of the file) and compare what comes out with slices of the same string.
 * Restarting records the file position and deleting the stream puts it back, so each test deletes
 * its streams before it closes the file.
 */
#include "stream/FileStream.h"
#include "pdf/PdfObject.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The letter at offset i is 'a' + i % 26, so a test can work out what any offset must deliver: 256
// % 26 is 22, a 'w'.
std::string numbered(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

} // namespace

TEST(FileStream, ReadsItsRegionInBlocks) {
    std::string data = numbered(1000);
    FILE* f = fileWithBytes(data);
    struct Row {
        const char* name;
        int64_t start, length;
        int64_t expected;
    } rows[] = {{"empty", 0, 0, 0},
                {"300 bytes", 10, 300, 300},
                {"one block", 0, 256, 256},
                {"to the end", 900, -1, 100},
                {"past the end", 950, 200, 50},
                {"beyond the file", 5000, 10, 0}};
    for (const Row& row : rows) {
        FileStream* s = fileRegion(f, row.start, row.length);
        s->restart();
        // The offset is the start that was asked for, even when it lies beyond the file, as 5000
        // does in a file of 1000 bytes.
        EXPECT_EQ(s->getOffset(), row.start) << row.name;
        std::string got = readAll(s);
        EXPECT_EQ(got.size(), static_cast<size_t>(row.expected)) << row.name;
        // substr throws when its position is past the end of the string, so a start of 5000 is cut
        // to 1000, which gives the empty string.
        EXPECT_EQ(got, data.substr(std::min<size_t>(row.start, data.size()), row.expected))
            << row.name;
        EXPECT_EQ(s->peekChar(), -1) << row.name;
        delete s;
    }
    fclose(f);
}

TEST(FileStream, BlocksOf256ThenTheRest) {
    FILE* f = fileWithBytes(numbered(1000));
    FileStream* s = fileRegion(f, 0, 300);
    s->restart();
    s->getNextChar();
    // Asking for one byte fills a whole block, which shows in the file position: 256, not 1.
    EXPECT_EQ(ftello(f), 256);
    // Counts from 1 because one byte is already consumed. At the end all 256 bytes of the block
    // are used up, yet no second block has been read.
    for (int i = 1; i < 256; ++i)
        s->getNextChar();
    EXPECT_EQ(ftello(f), 256);
    // The peek finds the block empty and fetches the next one, which the region's end cuts to 300
    // - 256 = 44 bytes. The stream's own offset stays at 256, since nothing was consumed.
    EXPECT_EQ(s->peekChar(), 'a' + 256 % 26);
    EXPECT_EQ(ftello(f), 300);
    EXPECT_EQ(s->getOffset(), 256);
    delete s;
    fclose(f);
}

TEST(FileStream, PeekDoesNotConsume) {
    FILE* f = fileWithBytes("xy");
    FileStream* s = fileRegion(f, 0, -1);
    // There is no restart before this first read: a new stream can be read at once from the start
    // of its region.
    EXPECT_EQ(s->peekChar(), 'x');
    EXPECT_EQ(s->peekChar(), 'x');
    EXPECT_EQ(s->getNextChar(), 'x');
    EXPECT_EQ(s->getNextChar(), 'y');
    EXPECT_EQ(s->getNextChar(), -1);
    // The failed read at the end does not count, so the offset stays at the two bytes delivered.
    EXPECT_EQ(s->getOffset(), 2);
    delete s;
    fclose(f);
}

TEST(FileStream, SetPos) {
    FILE* f = fileWithBytes(numbered(500));
    struct Row {
        const char* name;
        // A negative position counts back from the end of the file, not of the region: -10 in 500
        // bytes gives 490. One that would fall before the start, such as -1024, gives 0.
        int64_t pos;
        int64_t offset;
    } rows[] = {{"zero", 0, 0},
                {"forward", 7, 7},
                {"from the end", -10, 490},
                {"whole file", -500, 0},
                {"before the start", -1024, 0},
                {"at the end", 500, 500}};
    for (const Row& row : rows) {
        FileStream* s = fileRegion(f, 100, 50);
        // Fills the block before the move, so that bytes left over from offset 101 on would show
        // up if setPos kept them.
        s->getNextChar();
        s->setPos(row.pos);
        EXPECT_EQ(s->getOffset(), row.offset) << row.name;
        // setPos ignores the region: reading runs from the new offset.
        int expected = row.offset < 150 ? 'a' + row.offset % 26 : -1;
        // The region's start no longer matters, but its end at 100 + 50 = 150 still does: offset 7
        // delivers 'h', while 490 delivers -1 although the file goes on there.
        EXPECT_EQ(s->getNextChar(), expected) << row.name;
        delete s;
    }
    fclose(f);
}

TEST(FileStream, ReadLine) {
    struct Row {
        const char* name;
        std::string data;
        // Counts the closing zero as well: size 2 leaves room for one character, and size 1 gives
        // an empty line and consumes nothing.
        int size;
        const char* line; // null: no line
        const char* rest;
    } rows[] = {
        {"crlf", "ab\r\ncd", 100, "ab", "cd"}, {"cr", "ab\rcd", 100, "ab", "cd"},
        {"lf", "ab\ncd", 100, "ab", "cd"},     {"lf cr", "ab\n\rcd", 100, "ab", "\rcd"},
        {"no end", "ab", 100, "ab", ""},       {"empty line", "\nx", 100, "", "x"},
        {"size 2", "abc", 2, "a", "bc"},       {"size 1", "abc", 1, "", "abc"},
        {"at end", "", 100, nullptr, ""},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes(row.data);
        FileStream* s = fileRegion(f, 0, -1);
        // The old content tells a missing line from an empty one: at the end of the data the
        // buffer must not be written at all, not even with a closing zero.
        char buf[100] = "untouched";
        char* line = s->readLine(buf, row.size);
        if (row.line) {
            ASSERT_EQ(line, buf) << row.name;
            EXPECT_STREQ(buf, row.line) << row.name;
        } else {
            EXPECT_EQ(line, nullptr) << row.name;
            EXPECT_STREQ(buf, "untouched") << row.name;
        }
        // Shows how much the line end took: "\r\n" goes as a pair, but after "\n" a "\r" stays as
        // the first byte of what follows.
        EXPECT_EQ(readAll(s), row.rest) << row.name;
        delete s;
        fclose(f);
    }
}

TEST(FileStream, RestoresTheFilePositionAcrossNestedReads) {
    std::string data = numbered(2000);
    FILE* f = fileWithBytes(data);
    fseeko(f, 77, SEEK_SET);
    FileStream* outer = fileRegion(f, 100, 600);
    outer->restart();
    std::string got;
    // 300 bytes are one full block and 44 bytes of the second, so the outer stream still has to
    // fetch from the file after the inner one has moved its position.
    for (int i = 0; i < 300; ++i)
        got += static_cast<char>(outer->getNextChar());
    {
        FileStream* inner = fileRegion(f, 1500, 400);
        inner->restart();
        EXPECT_EQ(readAll(inner), data.substr(1500, 400));
        delete inner;
    }
    got += readAll(outer);
    EXPECT_EQ(got, data.substr(100, 600));
    delete outer;
    // 77 is where the file stood before the outer stream was restarted; the inner stream,
    // restarted later and deleted first, has not disturbed that.
    EXPECT_EQ(ftello(f), 77);

    // Each restart records the position anew; the last one recorded is
    // restored.
    FileStream* again = fileRegion(f, 10, 5);
    again->restart();
    fseeko(f, 50, SEEK_SET);
    again->restart();
    EXPECT_EQ(readAll(again), data.substr(10, 5));
    delete again;
    EXPECT_EQ(ftello(f), 50);
    fclose(f);
}

TEST(FileStream, KindSourceAndDictionary) {
    FILE* f = fileWithBytes("x");
    PdfObject dict;
    dict.setNewDict();
    FileStream* s = new FileStream(f, 0, 1, &dict);
    EXPECT_EQ(s->getStreamKind(), StreamType::File);
    EXPECT_EQ(s->getSourceStream(), s);
    EXPECT_EQ(s->getSourceFile(), f);
    EXPECT_NE(s->getStreamDict(), nullptr);
    EXPECT_EQ(s->getStartOffset(), 0);
    delete s;
    FileStream* bare = fileRegion(f, 3, 1);
    EXPECT_EQ(bare->getStreamDict(), nullptr);
    EXPECT_EQ(bare->getStartOffset(), 3);
    delete bare;
    fclose(f);
}

TEST(FileStream, FindHeader) {
    std::string junk(300, 'j');
    // Makes the file longer than the 1024 bytes searched, so that the position in a message is
    // 1024 and not the length of a short file, as in the row that reports 8.
    std::string filler(2000, ' ');
    struct Row {
        const char* name;
        std::string data;
        bool result;
        // Moves to the header when one is found, even if its version is refused: the row with the
        // cut version fails but still gives 1018. Without a header it stays at 0.
        int64_t start;
        const char* message;
    } rows[] = {
        {"plain 1.3", "%PDF-1.3\n" + filler, true, 0, ""},
        {"junk before 1.2", junk + "%PDF-1.2\r" + filler, true, 300, ""},
        {"1.0 at the end of a short file", "%PDF-1.0", true, 0, ""},
        {"1.4", "%PDF-1.4\n" + filler, false, 0,
         "Error (1024): PDF version 1.4 -- dorvik supports version 1.3 (continuing anyway)\n"},
        {"letter", "%PDF-x1\n", false, 0,
         "Error (8): PDF version x1 -- dorvik supports version 1.3 (continuing anyway)\n"},
        {"no header", "hello" + filler, false, 0,
         "Error: May not be a PDF file (continuing anyway)\n"},
        {"header too late", filler.substr(0, 1020) + "%PDF-1.3\n", false, 0,
         "Error: May not be a PDF file (continuing anyway)\n"},
        // The last place for the mark: only the first byte of the version
        // lies inside the bytes read.
        {"last place", filler.substr(0, 1018) + "%PDF-1.3\n", true, 1018, ""},
        {"last place, version cut", filler.substr(0, 1018) + "%PDF-x.3\n", false, 1018,
         "Error (1024): PDF version x -- dorvik supports version 1.3 (continuing anyway)\n"},
        {"ending on the last byte read", filler.substr(0, 1019) + "%PDF-1.3\n", false, 0,
         "Error: May not be a PDF file (continuing anyway)\n"},
        {"empty file", "", false, 0, "Error: May not be a PDF file (continuing anyway)\n"},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes(row.data);
        FileStream* s = fileRegion(f, 0, -1);
        testing::internal::CaptureStderr();
        bool result = s->findHeader();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message) << row.name;
        EXPECT_EQ(result, row.result) << row.name;
        EXPECT_EQ(s->getStartOffset(), row.start) << row.name;
        delete s;
        fclose(f);
    }
}
