/*
 * Checks RowPredictor against rows worked out by hand for PNG and TIFF prediction. RawBytes plays
 * the decoder below it, the predictor rebuilds rows from those bytes, and readAll drains the
 * result until a negative value. The table test makes a new source and predictor for each case and
 * calls restart before reading. A last test covers peeking and a second pass over the same data.
 */
#include "stream/RowPredictor.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A decoder stand-in: getRawChar gives the bytes in order, then -1.
class RawBytes : public Stream {
public:
    explicit RawBytes(std::vector<int> bytes) : bytes(std::move(bytes)) {}
    StreamType getStreamKind() override { return StreamType::Other; }
    void restart() override { pos = 0; }
    // Data comes from getRawChar alone. A predictor that read through getNextChar or peekChar
    // would see the end at once and fail the tests.
    int getNextChar() override { return -1; }
    int peekChar() override { return -1; }
    // pos stops at the end, so further calls keep returning -1, as rows that are cut short need.
    int getRawChar() override { return pos < bytes.size() ? bytes[pos++] : -1; }
    int64_t getOffset() override { return static_cast<int64_t>(pos); }
    Stream* getSourceStream() override { return this; }
    FILE* getSourceFile() override { return nullptr; }
    PdfDict* getStreamDict() override { return nullptr; }

    size_t pos = 0;

private:
    std::vector<int> bytes;
};

// A byte of 0 goes on and a negative value stops, so the cases with unusable sizes must report the
// end at once.
std::vector<int> readAll(RowPredictor& p) {
    std::vector<int> out;
    for (int c; (c = p.getNextChar()) >= 0;)
        out.push_back(c);
    return out;
}

TEST(RowPredictor, Rows) {
    struct Row {
        const char* name;
        int predictor, columns, colors, bits;
        // For predictors 10 to 15 a tag before each row picks the filter, whatever the exact
        // number; TIFF rows have no tag. Average (tag 3) on 4, 4, 4 with nothing above gives 4,
        // 4+4/2=6, 4+6/2=7.
        std::vector<int> input;
        // TIFF sums are kept per sample and wrap at its width. At 2 bits with two colours, 0x6d is
        // (1,2) then (3,1); adding gives (0,3), so the byte is 0x63. A short row is still
        // delivered whole: an Up row with just the byte 1 over 1, 2, 3 gives 2, 2, 3. Sizes that
        // are zero, negative or far too large give no output.
        std::vector<int> output;
    } rows[] = {
        {"PNG 15, up below a first row", 15, 3, 1, 8, {2, 1, 2, 3, 2, 1, 1, 1}, {1, 2, 3, 2, 3, 4}},
        {"PNG 12 reads the tag too", 12, 3, 1, 8, {2, 1, 2, 3, 2, 1, 1, 1}, {1, 2, 3, 2, 3, 4}},
        {"sub", 10, 3, 1, 8, {1, 5, 1, 1}, {5, 6, 7}},
        {"Paeth on the first row", 10, 3, 1, 8, {4, 5, 1, 1}, {5, 6, 7}},
        {"average on the first row", 10, 3, 1, 8, {3, 4, 4, 4}, {4, 6, 7}},
        {"Paeth takes the byte above",
         10,
         3,
         1,
         8,
         {0, 10, 20, 30, 4, 0, 0, 0},
         {10, 20, 30, 10, 20, 30}},
        {"every tag, three bytes per pixel",
         13,
         2,
         3,
         8,
         {0, 10, 20, 30, 40, 50,  60, 1,   1, 2,   3,   250, 251, 252, 2, 5, 5,
          5, 5,  5,  5,  3,  100, 0,  200, 7, 8,   9,   4,   3,   1,   4, 1, 5,
          9, 7,  9,  8,  7,  6,   5,  4,   4, 200, 100, 50,  25,  12,  6},
         {10, 20,  30, 40, 50,  60, 1,   2,  3,   251, 253, 255, 6,   7,
          8,  0,   2,  4,  103, 3,  204, 58, 10,  113, 106, 4,   208, 59,
          15, 122, 9,  8,  7,   6,  5,   4,  209, 108, 57,  234, 120, 63}},
        {"PNG at 4 bits: bytes per pixel rounds up to 1",
         10,
         4,
         1,
         4,
         {1, 0x12, 0x34},
         {0x12, 0x46}},
        {"TIFF at 8 bits", 2, 2, 3, 8, {10, 20, 30, 1, 2, 3}, {10, 20, 30, 11, 22, 33}},
        {"TIFF at 1 bit", 2, 8, 1, 1, {0x80, 0xc0}, {0xff, 0x80}},
        {"TIFF at 4 bits, last nibble unused", 2, 3, 1, 4, {0x12, 0x30}, {0x13, 0x60}},
        {"TIFF at 2 bits, two colours", 2, 2, 2, 2, {0x6d}, {0x63}},
        {"TIFF at 16 bits", 2, 2, 1, 16, {0x01, 0xff, 0x00, 0x02}, {0x01, 0xff, 0x02, 0x01}},
        {"TIFF at 16 bits, sums wrap at 65536, each row from 0",
         2,
         2,
         1,
         16,
         {0xff, 0xff, 0x00, 0x02, 0x80, 0x00, 0x80, 0x01},
         {0xff, 0xff, 0x00, 0x01, 0x80, 0x00, 0x00, 0x01}},
        {"TIFF at 4 bits, three colours",
         2,
         2,
         3,
         4,
         {0x12, 0x34, 0x56, 0xff, 0xff, 0xff},
         {0x12, 0x35, 0x79, 0xff, 0xfe, 0xee}},
        {"PNG at 16 bits: left is two bytes back",
         11,
         2,
         1,
         16,
         {1, 1, 2, 3, 4, 2, 0, 1, 0, 1},
         {1, 2, 4, 6, 1, 3, 4, 7}},
        {"PNG at 16 bits, three colours: one pixel is the whole row",
         14,
         1,
         3,
         16,
         {4, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 4, 1, 1, 1, 1, 1, 1},
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x11, 0x21, 0x31, 0x41, 0x51, 0x61}},
        {"PNG at 2 bits: none, up, Paeth on one-byte rows",
         10,
         4,
         1,
         2,
         {0, 0x1b, 2, 0x11, 4, 0x01},
         {0x1b, 0x2c, 0x2d}},
        {"PNG row cut short keeps the row above",
         10,
         3,
         1,
         8,
         {0, 1, 2, 3, 2, 1},
         {1, 2, 3, 2, 2, 3}},
        {"TIFF row cut short keeps the row above", 2, 3, 1, 8, {1, 1, 1, 5}, {1, 2, 3, 5, 2, 3}},
        {"a tag alone still makes a row", 10, 3, 1, 8, {0, 1, 2, 3, 0}, {1, 2, 3, 1, 2, 3}},
        {"other predictors copy rows", 3, 2, 1, 8, {5, 6, 7}, {5, 6, 7, 6}},
        {"no data", 12, 3, 1, 8, {}, {}},
        {"zero columns", 12, 0, 1, 8, {0, 1, 2, 3}, {}},
        {"negative colours", 2, 3, -1, 8, {1, 2, 3}, {}},
        {"zero bits", 10, 3, 1, 0, {0, 1, 2, 3}, {}},
        {"absurd row", 12, 1 << 30, 8, 16, {0, 1, 2, 3}, {}},
        {"product beyond 64 bits", 2, INT_MAX, INT_MAX, INT_MAX, {1, 2, 3}, {}},
    };
    for (const Row& row : rows) {
        // Declared before the predictor, which holds a pointer to it, so it is destroyed after it.
        RawBytes source(row.input);
        RowPredictor p(&source, row.predictor, row.columns, row.colors, row.bits);
        p.restart();
        EXPECT_EQ(readAll(p), row.output) << row.name;
    }
}

TEST(RowPredictor, PeekAndRestart) {
    RawBytes source({2, 1, 2, 3, 2, 1, 1, 1});
    RowPredictor p(&source, 12, 3, 1, 8);
    p.restart();
    // Peeking twice must give the same byte and use up nothing, so first below still holds all six
    // bytes.
    EXPECT_EQ(p.peekChar(), 1);
    EXPECT_EQ(p.peekChar(), 1);
    std::vector<int> first = readAll(p);
    EXPECT_EQ(p.peekChar(), -1);
    // The first pass left the source at its end, so it is rewound before the predictor restarts.
    // The second pass must also forget the last row: its first row has tag 2 and would otherwise
    // be added to 2, 3, 4.
    source.restart();
    p.restart();
    EXPECT_EQ(readAll(p), first);
}

} // namespace
