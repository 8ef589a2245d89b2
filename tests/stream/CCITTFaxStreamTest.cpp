/*
 * Tests the fax decoder at two levels. Short rows written as strings of code bits are packed into
 * bytes, decoded and compared with bytes worked out by hand, along with the messages. Whole images
 * then come from a Python script, which leaves a list of strips, bitmaps and parameters in a
 * scratch directory. Both tests describe the coding with the same parameter struct, turn it into a
 * filter factory and run it through runFilter.
 */
#include "stream/CCITTFaxStream.h"
#include "support/FilterRun.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>

namespace {

// The defaults describe one-dimensional rows of 8 columns, one output byte per row, ended by a
// block end code.
struct FaxParams {
    // Negative is purely two-dimensional coding (Group 4), 0 is one-dimensional, and positive is
    // mixed, where a tag bit behind the end-of-line code chooses: 1 for one-dimensional, 0 for
    // two-dimensional.
    int k = 0;
    bool endOfLine = false;
    bool byteAlign = false;
    int columns = 8;
    int rows = 0;
    bool endOfBlock = true;
    bool blackIs1 = false;
};

MakeFilter fax(const FaxParams& p) {
    // The parameters are captured by value, so the returned factory stays valid whatever happens
    // to the caller's struct.
    return [p](Stream* inner) {
        return new CCITTFaxStream(inner, p.k, p.endOfLine, p.byteAlign, p.columns, p.rows,
                                  p.endOfBlock, p.blackIs1);
    };
}

FaxParams with(int k, int columns) {
    FaxParams p;
    p.k = k;
    p.columns = columns;
    return p;
}
// Like the two helpers below, this changes its own copy and returns it, so calls can be nested, as
// in aligned(rowsCounted(with(0, 13), 2), false).
FaxParams blackIs1(FaxParams p) {
    p.blackIs1 = true;
    return p;
}
// Turning endOfBlock off belongs with the count: the rows then end by number, or with the data
// when the number is 0.
FaxParams rowsCounted(FaxParams p, int rows) {
    p.endOfBlock = false;
    p.rows = rows;
    return p;
}
FaxParams aligned(FaxParams p, bool endOfLine) {
    p.byteAlign = true;
    p.endOfLine = endOfLine;
    return p;
}

const std::string eol = " 000000000001 ";
std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST(CCITTFaxStream, DecodesRowsAsTheCodesSay) {
    // Six end-of-line codes in a row form the return to control that closes a Group 3 block.
    const std::string rtc = times(eol, 6);
    const std::string white8 = "10011";
    struct Row {
        const char* name;
        FaxParams params;
        // Runs alternate and start with white. In the 1870-column row, 1792 + 0 white, 64 + 5
        // black and 9 white add up to 1870. In horizontal mode, 001 announces a white run of 2 and
        // a black run of 3, and the final 1 carries white to the edge: 11000111, or 0xc7.
        std::string code;
        // White is 1 unless blackIs1 is set, and rows are filled to whole bytes with the opposite
        // of white. Ten white columns give ff c0, or 00 3f with blackIs1. A row that the data
        // leaves incomplete yields nothing.
        std::string data;
        // The number in brackets is a byte offset. The return to control cut short has 5 + 12 + 12
        // = 29 bits, hence 4 bytes, and its four absent codes are reported at offset 4.
        std::string messages;
    } rows[] = {
        {"white 8 then the return to control", with(0, 8), white8 + rtc, "\xff", ""},
        {"black is 1", blackIs1(with(0, 8)), white8 + rtc, std::string("\0", 1), ""},
        {"return to control cut short", with(0, 8), white8 + eol + eol, "\xff",
         times("Error (4): Bad RTC code in CCITTFax stream\n", 4)},
        {"leading white run of 0", with(0, 8), "00110101 000101" + rtc, std::string("\0", 1), ""},
        {"no return to control", with(0, 8), white8, "\xff", ""},
        {"leading end-of-line code", with(0, 8), eol + white8 + rtc, "\xff", ""},
        {"make-up and terminating codes", with(0, 1870),
         "00000001000 00110101 0000001111 0011 10100" + rtc,
         std::string(224, '\xff') + std::string(8, '\0') + "\x07\xfc", ""},
        {"vertical 0 copies the white reference line", with(-1, 8), "1", "\xff", ""},
        {"group 4 with its block end", with(-1, 8), "1 1" + times(eol, 2), "\xff\xff", ""},
        {"ten columns give two bytes", with(0, 10), "00111" + rtc, "\xff\xc0", ""},
        {"the bits behind the row follow black is 1", blackIs1(with(0, 10)), "00111" + rtc,
         std::string("\0\x3f", 2), ""},
        {"rows counted", rowsCounted(with(0, 8), 2), white8 + eol + white8 + eol + white8,
         "\xff\xff", ""},
        {"rows not counted end with the data", rowsCounted(with(0, 8), 0), white8 + eol + white8,
         "\xff\xff", ""},
        {"row past the columns is cut", with(0, 8), "01000" + rtc, "\xff",
         "Error (2): CCITTFax row is wrong length (11)\n"},
        {"bad two-dimensional code ends the stream", with(-1, 8), "1 0000001111" + times(eol, 2),
         "\xff", "Error (1): Bad two dim code (0001) in CCITTFax stream\n"},
        {"tag bits choose the coding", with(2, 8),
         eol + "1" + white8 + eol + "0" + "1" + eol + "0" + "010 1" + times(eol + "1", 6),
         "\xff\xff\xfe", ""},
        {"horizontal mode", with(-1, 8), "001 0111 10 1" + times(eol, 2), "\xc7", ""},
        {"pass mode", with(-1, 8), "001 1000 011 1 0001 1" + times(eol, 2), "\xe1\xff", ""},
        {"fill before end-of-line codes", with(0, 8),
         "0000" + eol + white8 + "0000000" + eol + white8 + "000" + times("0000" + eol, 6),
         "\xff\xff", ""},
        {"fill in mixed coding", with(3, 8),
         eol + "1" + white8 + "0000000000000" + eol + "0" + "1" + times("000" + eol + "1", 6),
         "\xff\xff", ""},
        {"aligned rows without end-of-line codes", aligned(rowsCounted(with(0, 13), 2), false),
         "001000 010 0000000 000011", "\xff\xf0\xff\xf8", ""},
        {"aligned end-of-line codes that begin a byte", aligned(with(0, 8), false),
         white8 + "000" + eol + white8 + "0000000" + times(eol, 6), "\xff\xff", ""},
        {"aligned end-of-line codes that end a byte", aligned(with(0, 2), true),
         "0111" + eol + "0111" + times(eol, 6), "\xc0\xc0", ""},
        {"the data ends inside a row", with(0, 16), white8, "", ""},
        {"the data ends inside a code", with(0, 8), "00000001", "", ""},
        {"the data ends inside a code, rows counted", rowsCounted(with(0, 8), 0), "00000001", "",
         ""},
        {"two bad run codes end the stream", with(0, 8), "00000000 10000000 00000000 00000000", "",
         "Error (2): Bad white code (0008) in CCITTFax stream\n"
         "Error (2): Bad black code (0010) in CCITTFax stream\n"},
        {"no columns", with(0, 0), white8, "", "Error (0): Bad Columns (0) in CCITTFax stream\n"},
        {"too many columns", with(0, CCITTFaxStream::maxColumns + 1), white8, "",
         "Error (0): Bad Columns (1048577) in CCITTFax stream\n"},
    };
    for (const Row& row : rows) {
        FilterRun run = runFilter(packBits(row.code), fax(row.params));
        EXPECT_EQ(run.data, row.data) << row.name;
        EXPECT_EQ(run.messages, row.messages) << row.name;
    }
}

namespace {

// The offset and the two bytes of the first difference, for a short report
// on images of many kilobytes.
std::string firstDifference(const std::string& got, const std::string& expected) {
    size_t i = 0;
    // When one string is the beginning of the other, this stops at the shorter length, and the
    // sizes in the report tell them apart.
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    if (i == got.size() && i == expected.size())
        return "";
    // Three numbers of up to 20 digits and 33 other characters make 93, so the text fits with its
    // terminator.
    char text[96];
    snprintf(text, sizeof text, "sizes %zu and %zu, first difference at %zu", got.size(),
             expected.size(), i);
    return text;
}

} // namespace

// Images coded by a standard encoder (libtiff's tiffcp, run by fax_images.py
// beside this file) decode to the bitmaps they were made from: Group 4, and
// Group 3 one-dimensional and mixed, with end-of-line codes, with fill bits
// before them, and with byte alignment; counted rows or the end of the data.
TEST(CCITTFaxStream, DecodesImagesOfAStandardEncoder) {
    std::string here = __FILE__;
    // The script is found through the source path, which must therefore be valid from the
    // directory where the test runs.
    here = here.substr(0, here.rfind('/'));
    ScratchDirectory scratch("fax-images");
    ASSERT_TRUE(scratch.isReady());
    const std::string& dir = scratch.path();
    std::string command = "python3 '" + here + "/fax_images.py' '" + dir + "'";
    FILE* script = popen(command.c_str(), "r");
    ASSERT_NE(script, nullptr);
    std::string said;
    // The output is read to its end before pclose, and kept as the explanation for a skip or a
    // failure. An int is needed to tell EOF from a byte of 0xff.
    for (int c; (c = fgetc(script)) != EOF;)
        said += static_cast<char>(c);
    int status = pclose(script);
    // Exit status 77 is the script's way to ask for a skip; other nonzero statuses fail the test.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << said;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;

    FILE* cases = fopen((dir + "/cases.txt").c_str(), "r");
    ASSERT_NE(cases, nullptr);
    char strip[512], bitmap[512];
    FaxParams p;
    int eol, align, eob, black, count = 0;
    // The width 511 leaves room for the terminator. A line without all nine fields ends the loop
    // just as the end of the list does, which is why the cases are counted.
    while (fscanf(cases, "%511s %511s %d %d %d %d %d %d %d", strip, bitmap, &p.k, &eol, &align,
                  &p.columns, &p.rows, &eob, &black) == 9) {
        p.endOfLine = eol;
        p.byteAlign = align;
        p.endOfBlock = eob;
        p.blackIs1 = black;
        // The bitmap has 1 for black and 0 behind each row; the decoder gives
        // 1 for white and 0 behind each row, both inverted with BlackIs1.
        std::string expected = readWholeFile(bitmap);
        size_t rowBytes = (p.columns + 7) / 8;
        // A mask of the unused low bits in a row's last byte: for 10 columns 0xff >> 2 = 0x3f, and
        // for a multiple of 8 0xff >> 8 = 0, which changes nothing.
        unsigned char behind =
            static_cast<unsigned char>(0xff >> (p.columns % 8 ? p.columns % 8 : 8));
        for (size_t i = 0; i < expected.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(expected[i]);
            if (!p.blackIs1)
                c = static_cast<unsigned char>(~c);
            // This has to follow the inversion, which turns the bitmap's 0 filler into 1s that
            // must be cleared again.
            if (i % rowBytes == rowBytes - 1)
                c = static_cast<unsigned char>(p.blackIs1 ? c | behind : c & ~behind);
            expected[i] = static_cast<char>(c);
        }
        FilterRun run = runFilter(readWholeFile(strip), fax(p));
        std::string name = std::string(strip) + " K " + std::to_string(p.k) + " EndOfLine " +
                           std::to_string(eol) + " EncodedByteAlign " + std::to_string(align) +
                           " EndOfBlock " + std::to_string(eob);
        EXPECT_EQ(firstDifference(run.data, expected), "") << name;
        EXPECT_EQ(run.messages, "") << name;
        ++count;
    }
    fclose(cases);
    // Without this, an empty or broken list would pass with few comparisons or none.
    EXPECT_EQ(count, 42);
}
