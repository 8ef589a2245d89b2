#include "stream/CCITTFaxStream.h"
#include "support/FilterRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes from a text of 0s and 1s (other characters only space the codes
// out), the last byte completed with 0 bits.
std::string bits(const std::string& text) {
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

struct FaxParams {
    int k = 0;
    bool endOfLine = false;
    bool byteAlign = false;
    int columns = 8;
    int rows = 0;
    bool endOfBlock = true;
    bool blackIs1 = false;
};

MakeFilter fax(const FaxParams& p) {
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
FaxParams blackIs1(FaxParams p) {
    p.blackIs1 = true;
    return p;
}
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
    const std::string rtc = times(eol, 6);
    const std::string white8 = "10011";
    struct Row {
        const char* name;
        FaxParams params;
        std::string code;
        std::string data;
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
        {"rows not counted end with the data", rowsCounted(with(0, 8), 0),
         white8 + eol + white8, "\xff\xff", ""},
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
        {"no columns", with(0, 0), white8, "",
         "Error (0): Bad Columns (0) in CCITTFax stream\n"},
        {"too many columns", with(0, CCITTFaxStream::maxColumns + 1), white8, "",
         "Error (0): Bad Columns (1048577) in CCITTFax stream\n"},
    };
    for (const Row& row : rows) {
        FilterRun run = runFilter(bits(row.code), fax(row.params));
        EXPECT_EQ(run.data, row.data) << row.name;
        EXPECT_EQ(run.messages, row.messages) << row.name;
    }
}
