#include "stream/FlateStream.h"

#include "FlateStreamReference.h"
#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "pdf/PdfObject.h"
#include "stream/FileStream.h"
#include "stream/FilterChain.h"
#include "stream/SubStream.h"
#include "support/ByteFile.h"
#include "support/ScratchDirectory.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes deflate data bit by bit: fields least significant bit first, Huffman
// codes most significant bit first, as the format packs them.
class BitWriter {
public:
    void field(uint32_t value, int n) {
        for (int i = 0; i < n; ++i)
            bit((value >> i) & 1);
    }
    void code(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    void align() {
        while (bits % 8)
            bit(0);
    }
    void byte(uint8_t b) {
        align();
        field(b, 8);
    }
    // Fixed-code literal/length symbols and distance symbols.
    void fixedSymbol(int s) {
        if (s < 144)
            code(0x30 + s, 8);
        else if (s < 256)
            code(0x190 + s - 144, 9);
        else if (s < 280)
            code(s - 256, 7);
        else
            code(0xc0 + s - 280, 8);
    }
    void fixedDistance(int d) { code(d, 5); }
    // The three bits that begin a block: the final flag and the type
    // (0 stored, 1 fixed codes, 2 dynamic codes, 3 not used).
    void blockHeader(bool final, int type) {
        field(final ? 1 : 0, 1);
        field(type, 2);
    }
    // Offset of the byte that holds the next bit, counted with the zlib
    // header in front: where a decoder that has just read the bits so far
    // stands in its input.
    int64_t offsetAfterBits() const { return 2 + (bits + 7) / 8; }
    std::string zlib() const { return std::string("\x78\x9c", 2) + bytes; }

private:
    void bit(uint32_t b) {
        if (bits % 8 == 0)
            bytes.push_back(0);
        bytes.back() = static_cast<char>(bytes.back() | (b << (bits % 8)));
        ++bits;
    }
    std::string bytes;
    int64_t bits = 0;
};

struct Decoded {
    std::string output;
    std::string messages;
};

// Where the compressed bytes come from: a stream object's file region, which
// the decoder reads ahead, or an inline image's data, a SubStream reading on
// from the content stream, which it must not read past the deflate data.
enum class Source { file, inlineImage };
const Source bothSources[] = {Source::file, Source::inlineImage};
const char* sourceName(Source s) {
    return s == Source::file ? "file region" : "inline image";
}

class Compressed {
public:
    explicit Compressed(const std::string& bytes) : file(fileWithBytes(bytes)) {}
    ~Compressed() {
        delete content;
        fclose(file);
    }
    FileStream* region() const { return fileRegion(file, 0, -1); }
    Stream* stream(Source source) {
        if (source == Source::file)
            return region();
        delete content;
        content = region();
        content->restart();
        PdfObject none;
        none.setNull();
        return new SubStream(content, &none);
    }
    // The content stream under an inline image's data.
    FileStream* content = nullptr;

private:
    FILE* file;
};

Decoded decode(const std::string& input, Source source = Source::file, int predictor = 1,
               int columns = 1, int colors = 1, int bits = 8) {
    SettingsGuard loud(false);
    Compressed compressed(input);
    FlateStream stream(compressed.stream(source), predictor, columns, colors, bits);
    testing::internal::CaptureStderr();
    stream.restart();
    Decoded d;
    for (int c; (c = stream.getNextChar()) >= 0;)
        d.output.push_back(static_cast<char>(c));
    d.messages = testing::internal::GetCapturedStderr();
    return d;
}

std::string message(int64_t pos, const std::string& text) {
    return "Error (" + std::to_string(pos) + "): " + text + "\n";
}

// A header with the given CMF and FLG bits whose check bits are right.
std::string zlibHeader(int cmf, int flg) {
    flg &= ~0x1f;
    flg |= (31 - (cmf * 256 + flg) % 31) % 31;
    return {static_cast<char>(cmf), static_cast<char>(flg)};
}

// A fixed-code final block holding "hi".
std::string fixedHi() {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('h');
    w.fixedSymbol('i');
    w.fixedSymbol(256);
    return w.zlib().substr(2);
}

TEST(FlateStream, Header) {
    struct Row {
        const char* name;
        std::string input;
        std::string output;
        std::string messages;
    } rows[] = {
        {"usual header 78 9c", std::string("\x78\x9c", 2) + fixedHi(), "hi", ""},
        {"check bits wrong, 78 9d", std::string("\x78\x9d", 2) + fixedHi(), "",
         message(2, "Bad FCHECK in flate stream")},
        {"method 7", zlibHeader(0x77, 0x80) + fixedHi(), "",
         message(2, "Unknown compression method in flate stream")},
        {"preset dictionary", zlibHeader(0x78, 0xa0) + fixedHi(), "",
         message(2, "FDICT bit set in flate stream")},
        {"window field 2", zlibHeader(0x28, 0x00) + fixedHi(), "hi", ""},
        {"window field 15", zlibHeader(0xf8, 0xc0) + fixedHi(), "hi", ""},
        {"no input", "", "", ""},
        {"header cut short", "\x78", "", ""},
        {"header only", "\x78\x9c", "", message(2, "Bad block header in flate stream")},
    };
    for (Source source : bothSources) {
        for (const Row& row : rows) {
            Decoded d = decode(row.input, source);
            EXPECT_EQ(d.output, row.output) << row.name << ", " << sourceName(source);
            EXPECT_EQ(d.messages, row.messages) << row.name << ", " << sourceName(source);
        }
    }
}

// Hand-made block cases: each builds its input and names what it expects.
struct BlockCase {
    std::string input;
    std::string output;
    std::string messages;
};

BlockCase emptyStoredFinalBlock() {
    BitWriter w;
    w.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{0x00, 0x00, 0xff, 0xff})
        w.byte(b);
    return {w.zlib(), "", ""};
}

BlockCase storedBlockWithWrongComplement() {
    BitWriter w;
    w.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'})
        w.byte(b);
    return {w.zlib(), "abc", message(7, "Bad uncompressed block length in flate stream")};
}

BlockCase storedBlockCutShort() {
    BitWriter w;
    w.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{0x0a, 0x00, 0xf5, 0xff, 'a', 'b', 'c'})
        w.byte(b);
    return {w.zlib(), "abc", message(10, "Unexpected end of file in flate stream")};
}

BlockCase storedHeaderCutShort() {
    BitWriter w;
    w.blockHeader(true, 0);
    w.byte(0x0a);
    w.byte(0x00);
    return {w.zlib(), "", message(5, "Bad block header in flate stream")};
}

BlockCase storedBlockAfterFixedBlock() {
    BitWriter w;
    w.blockHeader(false, 1);
    w.fixedSymbol('x');
    w.fixedSymbol(256);
    w.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{0x02, 0x00, 0xfd, 0xff, 'y', 'z'})
        w.byte(b);
    return {w.zlib(), "xyz", ""};
}

BlockCase blockTypeThree() {
    BitWriter w;
    w.blockHeader(true, 3);
    w.align();
    return {w.zlib(), "", message(3, "Bad block header in flate stream")};
}

BlockCase noFinalBlock() {
    BitWriter w;
    w.blockHeader(false, 1);
    w.fixedSymbol('a');
    w.fixedSymbol('b');
    w.fixedSymbol(256);
    BlockCase c{w.zlib(), "ab", ""};
    c.messages = message(static_cast<int64_t>(c.input.size()), "Bad block header in flate stream");
    return c;
}

BlockCase dataEndsInsideFixedBlock() {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol('b');
    BlockCase c{w.zlib(), "ab", ""};
    c.messages =
        message(static_cast<int64_t>(c.input.size()), "Unexpected end of file in flate stream");
    return c;
}

BlockCase longestCopyAtDistanceOne() {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol(285);
    w.fixedDistance(0);
    w.fixedSymbol(256);
    return {w.zlib(), std::string(259, 'a'), ""};
}

BlockCase copyWithExtraBits() {
    // Length symbol 266 is 13 + 1 extra bit; distance symbol 4 is 5 + 1 extra bit.
    BitWriter w;
    w.blockHeader(true, 1);
    for (char c : std::string("abcdef"))
        w.fixedSymbol(c);
    w.fixedSymbol(266);
    w.field(1, 1);
    w.fixedDistance(4);
    w.field(1, 1);
    w.fixedSymbol(256);
    return {w.zlib(), "abcdefabcdefabcdefab", ""};
}

BlockCase symbols286And287CopyNothing() {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol(286);
    w.fixedDistance(3);
    w.fixedSymbol(287);
    w.fixedDistance(29);
    w.field(0x1fff, 13);
    w.fixedSymbol('b');
    w.fixedSymbol(256);
    return {w.zlib(), "ab", ""};
}

// The code is reported as read: 5 bits of the distance code, then ten more.
BlockCase distanceCode(int d, const char* shown) {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol(257);
    w.fixedDistance(d);
    w.code(0x155, 10);
    int64_t at = w.offsetAfterBits();
    w.byte(0);
    std::string bad = std::string("Bad code (") + shown + ") in flate stream";
    return {w.zlib(), "a",
            message(at, bad) + message(at, "Unexpected end of file in flate stream")};
}
BlockCase distanceCode30() {
    return distanceCode(30, "7955");
}
BlockCase distanceCode31() {
    return distanceCode(31, "7d55");
}

BlockCase distanceCodeCutShort() {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol(257);
    w.fixedDistance(30);
    BlockCase c{w.zlib(), "a", ""};
    c.messages =
        message(static_cast<int64_t>(c.input.size()), "Unexpected end of file in flate stream");
    return c;
}

BlockCase distanceBeforeFirstByte() {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol('b');
    w.fixedSymbol(257);
    w.fixedDistance(2); // distance 3, two bytes produced
    int64_t at = w.offsetAfterBits();
    w.fixedSymbol(256);
    return {w.zlib(), "ab", message(at, "Copy distance too far back in flate stream")};
}

std::string badTable(int64_t at) {
    return message(at, "Bad dynamic code table in flate stream") +
           message(at, "Bad block header in flate stream");
}

// A dynamic header whose code-length code gives all 19 symbols 5 bits, so
// that code-length symbol s is written as s in five bits.
void dynamicHeader(BitWriter& w, int literals, int distances) {
    w.blockHeader(true, 2);
    w.field(literals - 257, 5);
    w.field(distances - 1, 5);
    w.field(19 - 4, 4);
    for (int i = 0; i < 19; ++i)
        w.field(5, 3);
}

// Lengths for 257 literal/length and 1 distance symbols: 'a' and 256 take one
// bit (codes 0 and 1), distance 0 one bit. It starts with the symbol 16,
// which repeats the length 0.
void lengthsForA(BitWriter& w) {
    w.code(16, 5);
    w.field(3, 2); // 6 zeros: 0-5
    w.code(18, 5);
    w.field(80, 7); // 91 zeros: 6-96
    w.code(1, 5);   // 'a'
    w.code(18, 5);
    w.field(127, 7); // 138 zeros: 98-235
    w.code(18, 5);
    w.field(9, 7); // 20 zeros: 236-255
    w.code(1, 5);  // 256
    w.code(1, 5);  // distance 0
}

BlockCase dynamicStartingWithRepeat() {
    BitWriter w;
    dynamicHeader(w, 257, 1);
    lengthsForA(w);
    w.code(0, 1);
    w.code(0, 1);
    w.code(1, 1);
    return {w.zlib(), "aa", ""};
}

BlockCase dynamicRunPastCount() {
    BitWriter w;
    dynamicHeader(w, 257, 1);
    w.code(18, 5);
    w.field(127, 7);
    w.code(18, 5);
    w.field(110, 7); // 121 zeros where 120 remain
    int64_t at = w.offsetAfterBits();
    w.byte(0);
    return {w.zlib(), "", badTable(at)};
}

BlockCase dynamicTooManyDistances() {
    BitWriter w;
    w.blockHeader(true, 2);
    w.field(0, 5);
    w.field(31, 5);
    w.field(0, 4);
    int64_t at = w.offsetAfterBits();
    w.byte(0);
    return {w.zlib(), "", badTable(at)};
}

BlockCase dynamicBadCodeLengthCode() {
    // Only code-length symbol 18 has a code (0): a run of one bits matches nothing.
    BitWriter w;
    w.blockHeader(true, 2);
    w.field(0, 5);
    w.field(0, 5);
    w.field(0, 4);
    for (int length : {0, 0, 1, 0}) // symbols 16, 17, 18, 0
        w.field(length, 3);
    w.code(0x7fff, 15);
    int64_t at = w.offsetAfterBits();
    w.byte(0);
    return {w.zlib(), "", message(at, "Bad code (7fff) in flate stream") + badTable(at)};
}

BlockCase dynamicHeaderCutShort() {
    BitWriter w;
    dynamicHeader(w, 257, 1);
    w.code(18, 5);
    BlockCase c{w.zlib(), "", ""};
    int64_t end = static_cast<int64_t>(c.input.size());
    c.messages = badTable(end);
    return c;
}

TEST(FlateStream, Blocks) {
    struct Row {
        const char* name;
        BlockCase (*make)();
    } rows[] = {
        {"empty stored final block", emptyStoredFinalBlock},
        {"stored block with wrong NLEN", storedBlockWithWrongComplement},
        {"stored block cut short", storedBlockCutShort},
        {"stored header cut short", storedHeaderCutShort},
        {"stored block after a fixed block", storedBlockAfterFixedBlock},
        {"block type 3", blockTypeThree},
        {"no final block", noFinalBlock},
        {"data ends inside a fixed block", dataEndsInsideFixedBlock},
        {"length 258 at distance 1", longestCopyAtDistanceOne},
        {"copy with extra bits", copyWithExtraBits},
        {"symbols 286 and 287", symbols286And287CopyNothing},
        {"distance code 30", distanceCode30},
        {"distance code 31", distanceCode31},
        {"distance code cut short", distanceCodeCutShort},
        {"distance before the first byte", distanceBeforeFirstByte},
        {"dynamic table starting with 16", dynamicStartingWithRepeat},
        {"dynamic run past the count", dynamicRunPastCount},
        {"dynamic with 32 distance codes", dynamicTooManyDistances},
        {"dynamic bad code-length code", dynamicBadCodeLengthCode},
        {"dynamic header cut short", dynamicHeaderCutShort},
    };
    for (Source source : bothSources) {
        for (const Row& row : rows) {
            BlockCase c = row.make();
            Decoded d = decode(c.input, source);
            EXPECT_EQ(d.output, c.output) << row.name << ", " << sourceName(source);
            EXPECT_EQ(d.messages, c.messages) << row.name << ", " << sourceName(source);
        }
    }
}

TEST(FlateStream, PeekRestartAndRaw) {
    Compressed compressed(longestCopyAtDistanceOne().input);
    FlateStream stream(compressed.region(), 1, 1, 1, 8);
    EXPECT_EQ(stream.getStreamKind(), StreamType::Flate);
    stream.restart();
    EXPECT_EQ(stream.peekChar(), 'a');
    EXPECT_EQ(stream.peekChar(), 'a');
    std::string first = readAll(&stream);
    EXPECT_EQ(first, std::string(259, 'a'));
    EXPECT_EQ(stream.peekChar(), -1);
    stream.restart();
    std::string again;
    for (int c; (c = stream.getRawChar()) >= 0;)
        again.push_back(static_cast<char>(c));
    EXPECT_EQ(again, first);
}

std::string badDistanceAfterAb() {
    BitWriter w;
    w.blockHeader(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol('b');
    w.fixedSymbol(257);
    w.fixedDistance(31);
    w.code(0, 10);
    return w.zlib();
}

// A fixed block of more than a window of output (a run of copies at distance
// 1 behind a few literals) that ends without its end-of-block code: decoding
// wraps around the window several times before the data runs out.
std::string longRunCutShort() {
    BitWriter w;
    w.blockHeader(true, 1);
    for (char c : std::string("run"))
        w.fixedSymbol(c);
    for (int i = 0; i < 300; ++i) {
        w.fixedSymbol(285);
        w.fixedDistance(0);
    }
    w.fixedSymbol('x');
    return w.zlib();
}

// Two PNG rows (tag 2, up) in a stored block, for a predictor of 3 columns.
std::string pngRowsInStoredBlock() {
    BitWriter w;
    w.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{8, 0, 0xf7, 0xff, 2, 1, 2, 3, 2, 1, 1, 1})
        w.byte(static_cast<uint8_t>(b));
    return w.zlib();
}

// Restarting, whether after the end or in the middle of the data, starts the
// decoding over: the same bytes come out and the same failures are reported
// again, at the same offsets. (Over a file region: an inline image's data
// cannot be rewound.)
TEST(FlateStream, RestartDeliversTheSameBytesAndMessagesAgain) {
    struct Row {
        const char* name;
        std::string input;
        int predictor;
    } rows[] = {
        {"stored after fixed", storedBlockAfterFixedBlock().input, 1},
        {"wrong NLEN", storedBlockWithWrongComplement().input, 1},
        {"data ends inside a fixed block", dataEndsInsideFixedBlock().input, 1},
        {"bad distance code", badDistanceAfterAb(), 1},
        {"distance before the first byte", distanceBeforeFirstByte().input, 1},
        {"no final block", noFinalBlock().input, 1},
        {"bad dynamic table", dynamicRunPastCount().input, 1},
        {"long run cut short", longRunCutShort(), 1},
        {"PNG rows", pngRowsInStoredBlock(), 12},
    };
    SettingsGuard loud(false);
    for (const Row& row : rows) {
        Compressed compressed(row.input);
        FlateStream stream(compressed.region(), row.predictor, 3, 1, 8);
        auto pass = [&stream](size_t limit, std::string* messages) {
            testing::internal::CaptureStderr();
            stream.restart();
            std::string out;
            for (int c; out.size() < limit && (c = stream.getNextChar()) >= 0;)
                out.push_back(static_cast<char>(c));
            *messages = testing::internal::GetCapturedStderr();
            return std::make_pair(out, stream.getOffset());
        };
        std::string firstMessages, messages;
        auto first = pass(SIZE_MAX, &firstMessages);
        const char* where = row.name;
        EXPECT_FALSE(first.first.empty() && firstMessages.empty()) << where;
        auto again = pass(SIZE_MAX, &messages);
        EXPECT_TRUE(again == first) << where;
        EXPECT_EQ(messages, firstMessages) << where;
        // Restarts inside a row, behind one, and where the output has just
        // wrapped around the window.
        for (size_t limit : {size_t(1), first.first.size() / 2, size_t(32600)}) {
            pass(limit, &messages);
            again = pass(SIZE_MAX, &messages);
            EXPECT_TRUE(again == first) << "after a restart at " << limit << ", " << where;
            EXPECT_EQ(messages, firstMessages) << "after a restart at " << limit << ", " << where;
        }
    }
}

// The stream's offset is that of a decoder working one literal, match or
// stored piece at a time: just behind the unit that gave the last byte read
// (or peeked at), however far the decoding has run ahead.
TEST(FlateStream, OffsetFollowsTheBytesRead) {
    BitWriter w;
    std::vector<int64_t> unitEnds; // per output byte
    w.blockHeader(false, 1);
    w.fixedSymbol('a');
    unitEnds.push_back(w.offsetAfterBits());
    w.fixedSymbol('b');
    unitEnds.push_back(w.offsetAfterBits());
    w.fixedSymbol(258); // length 4
    w.fixedDistance(1); // distance 2
    unitEnds.insert(unitEnds.end(), 4, w.offsetAfterBits());
    w.fixedSymbol(256);
    w.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{3, 0, 0xfc, 0xff, 'x', 'y', 'z'})
        w.byte(static_cast<uint8_t>(b));
    int64_t total = w.offsetAfterBits();
    unitEnds.insert(unitEnds.end(), 3, total);

    for (Source source : bothSources) {
        Compressed compressed(w.zlib());
        FlateStream stream(compressed.stream(source), 1, 1, 1, 8);
        stream.restart();
        EXPECT_EQ(stream.getOffset(), 2) << sourceName(source);
        std::string got;
        for (size_t j = 0; j < unitEnds.size(); ++j) {
            if (j == 2) {
                // Peeking at the match's first byte decodes the match.
                EXPECT_EQ(stream.peekChar(), 'a');
                EXPECT_EQ(stream.getOffset(), unitEnds[2]) << sourceName(source);
            }
            got.push_back(static_cast<char>(stream.getNextChar()));
            EXPECT_EQ(stream.getOffset(), unitEnds[j])
                << "byte " << j << ", " << sourceName(source);
        }
        EXPECT_EQ(got, "ababab"
                       "xyz");
        EXPECT_EQ(stream.getNextChar(), -1);
        EXPECT_EQ(stream.getOffset(), total) << sourceName(source);
    }
}

// A failure is reported when the reader asks for more than the bytes decoded
// before it, not when decoding ahead meets it, so that the reader's own
// messages about those bytes come first.
TEST(FlateStream, MessagesWaitForTheBytesBeforeThem) {
    BitWriter badSecondBlock;
    badSecondBlock.blockHeader(false, 1);
    badSecondBlock.fixedSymbol('a');
    badSecondBlock.fixedSymbol('b');
    badSecondBlock.fixedSymbol(256);
    badSecondBlock.blockHeader(true, 3);
    badSecondBlock.byte(0);
    BitWriter wrongComplement;
    wrongComplement.blockHeader(false, 1);
    wrongComplement.fixedSymbol('a');
    wrongComplement.fixedSymbol('b');
    wrongComplement.fixedSymbol(256);
    wrongComplement.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{1, 0, 0, 0, 'c'})
        wrongComplement.byte(static_cast<uint8_t>(b));
    struct Row {
        const char* name;
        std::string input;
        const char* last; // the byte after "ab", if any
    } rows[] = {
        {"data ends inside the block", dataEndsInsideFixedBlock().input, ""},
        {"bad distance code", badDistanceAfterAb(), ""},
        {"bad header of the next block", badSecondBlock.zlib(), ""},
        {"stored block with wrong NLEN next", wrongComplement.zlib(), "c"},
    };
    SettingsGuard loud(false);
    for (Source source : bothSources) {
        for (const Row& row : rows) {
            Compressed compressed(row.input);
            FlateStream stream(compressed.stream(source), 1, 1, 1, 8);
            testing::internal::CaptureStderr();
            stream.restart();
            std::string before;
            before.push_back(static_cast<char>(stream.getNextChar()));
            before.push_back(static_cast<char>(stream.getNextChar()));
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
                << row.name << ", " << sourceName(source);
            EXPECT_EQ(before, "ab") << row.name;
            testing::internal::CaptureStderr();
            EXPECT_EQ(readAll(&stream), row.last) << row.name;
            EXPECT_NE(testing::internal::GetCapturedStderr(), "")
                << row.name << ", " << sourceName(source);
        }
    }
}

// Behind an inline image's deflate data lie the checksum, if any, and the
// rest of the page's content: the decoder leaves all of it unread. Over a file
// region it may read ahead, but its offset is still that of the first byte
// behind the data.
TEST(FlateStream, ReadsNoFurtherThanTheDataEnds) {
    std::string input = std::string("\x78\x9c", 2) + fixedHi();
    for (Source source : bothSources) {
        Compressed compressed(input + "EI 0 0 m");
        FlateStream stream(compressed.stream(source), 1, 1, 1, 8);
        stream.restart();
        EXPECT_EQ(readAll(&stream), "hi") << sourceName(source);
        EXPECT_EQ(stream.getOffset(), static_cast<int64_t>(input.size())) << sourceName(source);
        if (source == Source::inlineImage) {
            EXPECT_EQ(readAll(compressed.content), "EI 0 0 m");
        }
    }
}

TEST(FlateStream, PredictorOnTop) {
    // Two PNG rows of three bytes (tag 2, up) in a stored block.
    BitWriter w;
    w.blockHeader(true, 0);
    for (int b : std::initializer_list<int>{8, 0, 0xf7, 0xff, 2, 1, 2, 3, 2, 1, 1, 1})
        w.byte(b);
    Decoded d = decode(w.zlib(), Source::file, 12, 3, 1, 8);
    EXPECT_EQ(d.output, std::string("\x01\x02\x03\x02\x03\x04", 6));
    EXPECT_EQ(d.messages, "");
}

// The filter chain builds the decoder for the full name and the abbreviation,
// with the predictor the parameters ask for.
TEST(FlateStream, BuiltByTheFilterChain) {
    BitWriter w;
    w.blockHeader(true, 0);
    for (int b : {8, 0, 0xf7, 0xff, 2, 1, 2, 3, 2, 1, 1, 1})
        w.byte(static_cast<uint8_t>(b));
    struct Row {
        const char* name;
        const char* filter;
        int predictor;
        std::string output;
    } rows[] = {
        {"FlateDecode with PNG rows", "FlateDecode", 12,
         std::string("\x01\x02\x03\x02\x03\x04", 6)},
        {"Fl without predictor", "Fl", 1, std::string("\x02\x01\x02\x03\x02\x01\x01\x01", 8)},
    };
    for (const Row& row : rows) {
        Compressed compressed(w.zlib());
        PdfObject dict, value, params;
        dict.setNewDict();
        dict.dictInsert(copyCString("Filter"), value.setName(row.filter));
        params.setNewDict();
        params.dictInsert(copyCString("Predictor"), value.setInt(row.predictor));
        params.dictInsert(copyCString("Columns"), value.setInt(3));
        dict.dictInsert(copyCString("DecodeParms"), &params);
        FileStream* file = compressed.region();
        Stream* chain = applyFilters(file, &dict);
        EXPECT_EQ(chain->getStreamKind(), StreamType::Flate) << row.name;
        chain->restart();
        EXPECT_EQ(readAll(chain), row.output) << row.name;
        delete chain;
        dict.clear();
    }
}

// Standard error into a temporary file for a while, so that a test can see
// after each call whether something was reported.
class ReportsToFile {
public:
    ReportsToFile() : file(tmpfile()), saved(dup(2)) {
        fflush(stderr);
        dup2(fileno(file), 2);
    }
    ~ReportsToFile() {
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        fclose(file);
    }
    int64_t size() const {
        struct stat st;
        return fstat(fileno(file), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }
    std::string text() const {
        fflush(stderr);
        std::string out(static_cast<size_t>(size()), '\0');
        if (pread(fileno(file), &out[0], out.size(), 0) != static_cast<ssize_t>(out.size()))
            out.clear();
        return out;
    }

private:
    FILE* file;
    int saved;
};

// What a reader sees: after the restart and after each of its calls (mostly
// reads, some peeks, in an order given by the seed) the value, the offset and,
// with reports, how much has been reported by then.
struct Trace {
    std::vector<int64_t> steps;
    std::string reports;
};

template <class Decoder>
Trace traceOf(Decoder& d, uint32_t seed, bool reports, size_t limit = 1u << 22) {
    SettingsGuard loud(false);
    Trace t;
    ReportsToFile errors;
    std::mt19937 rnd(seed);
    d.restart();
    t.steps.push_back(d.offset());
    for (size_t n = 0; n < limit; ++n) {
        int c = rnd() % 8 == 0 ? d.peekChar() : d.getNextChar();
        t.steps.push_back(c);
        t.steps.push_back(d.offset());
        if (reports)
            t.steps.push_back(errors.size());
        if (c < 0)
            break;
    }
    t.reports = errors.text();
    return t;
}

// FlateStream with the reference's names for the calls.
struct Fast {
    Fast(const std::string& input, Source source) : compressed(input) {
        stream = new FlateStream(compressed.stream(source), 1, 1, 1, 8);
    }
    ~Fast() { delete stream; }
    void restart() { stream->restart(); }
    int getNextChar() { return stream->getNextChar(); }
    int peekChar() { return stream->peekChar(); }
    int64_t offset() { return stream->getOffset(); }
    Compressed compressed;
    FlateStream* stream;
};

// Where the traces first part, or -1.
int64_t firstDifference(const Trace& a, const Trace& b) {
    size_t n = std::min(a.steps.size(), b.steps.size());
    for (size_t i = 0; i < n; ++i)
        if (a.steps[i] != b.steps[i])
            return static_cast<int64_t>(i);
    return a.steps.size() == b.steps.size() ? -1 : static_cast<int64_t>(n);
}

TEST(FlateStream, MatchesTheReferenceOnTheHandMadeCases) {
    std::vector<std::string> inputs = {badDistanceAfterAb(),
                                       std::string("\x78\x9c", 2) + fixedHi()};
    BlockCase (*makers[])() = {emptyStoredFinalBlock,
                               storedBlockWithWrongComplement,
                               storedBlockCutShort,
                               storedHeaderCutShort,
                               storedBlockAfterFixedBlock,
                               blockTypeThree,
                               noFinalBlock,
                               dataEndsInsideFixedBlock,
                               longestCopyAtDistanceOne,
                               copyWithExtraBits,
                               symbols286And287CopyNothing,
                               distanceCode30,
                               distanceCode31,
                               distanceCodeCutShort,
                               distanceBeforeFirstByte,
                               dynamicStartingWithRepeat,
                               dynamicRunPastCount,
                               dynamicTooManyDistances,
                               dynamicBadCodeLengthCode,
                               dynamicHeaderCutShort};
    for (auto make : makers)
        inputs.push_back(make().input);
    for (size_t i = 0; i < inputs.size(); ++i) {
        for (Source source : bothSources) {
            FlateStreamReference reference(inputs[i]);
            Fast fast(inputs[i], source);
            Trace expected = traceOf(reference, 1, true);
            Trace got = traceOf(fast, 1, true);
            EXPECT_EQ(firstDifference(got, expected), -1)
                << "case " << i << ", " << sourceName(source);
            EXPECT_EQ(got.reports, expected.reports) << "case " << i;
        }
    }
}

// Cases made by Python's zlib: see FlateStreamCases.py.
class FlateCases : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string script = __FILE__;
        script = script.substr(0, script.find_last_of('/') + 1) + "FlateStreamCases.py";
        // The cases take some megabytes: they live in a directory of their
        // own, removed when the suite ends.
        scratch = new ScratchDirectory("flate-cases");
        if (!scratch->isReady())
            return;
        std::string command = "python3 '" + script + "' '" + scratch->path() + "'";
        available = system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete scratch;
        scratch = nullptr;
    }
    void SetUp() override {
        if (!available)
            GTEST_SKIP() << "python3 with zlib is needed to make the cases";
    }
    static std::string read(const std::string& name) { return readWholeFile(scratch->file(name)); }
    static std::vector<std::pair<std::string, std::string>> cases() {
        std::vector<std::pair<std::string, std::string>> list;
        std::istringstream index(read("index.txt"));
        std::string name, kind;
        while (index >> name >> kind)
            list.emplace_back(name, kind);
        return list;
    }
    static ScratchDirectory* scratch;
    static bool available;
};
ScratchDirectory* FlateCases::scratch = nullptr;
bool FlateCases::available = false;

TEST_F(FlateCases, RoundTrips) {
    auto list = cases();
    ASSERT_GT(list.size(), 200u);
    for (const auto& [name, kind] : list) {
        std::string raw = read(name + ".raw");
        std::string z = read(name + ".z");
        for (Source source : bothSources) {
            Decoded d = decode(z, source);
            std::string where = name + ", " + sourceName(source);
            if (kind == "exact") {
                EXPECT_EQ(d.output.size(), raw.size()) << where;
                EXPECT_TRUE(d.output == raw) << where;
                EXPECT_EQ(d.messages, "") << where;
            } else {
                EXPECT_LE(d.output.size(), raw.size()) << where;
                EXPECT_EQ(raw.compare(0, d.output.size(), d.output), 0) << where;
                EXPECT_NE(d.messages, "") << where;
            }
        }
    }
}

// Readers that take blocks (font programs, image rows) see the same bytes as
// those that take one at a time, whatever the block size.
TEST_F(FlateCases, BlockReadsGiveTheSameBytes) {
    settings.quiet = 1;
    initErrorReporting();
    int block = 1;
    for (const auto& [name, kind] : cases()) {
        Compressed compressed(read(name + ".z"));
        FlateStream stream(compressed.region(), 1, 1, 1, 8);
        stream.restart();
        std::vector<uint8_t> buffer(static_cast<size_t>(block));
        std::string got;
        for (int n; (n = stream.read(buffer.data(), block)) > 0;)
            got.append(buffer.begin(), buffer.begin() + n);
        std::string raw = read(name + ".raw");
        if (kind == "exact")
            EXPECT_TRUE(got == raw) << name << ", blocks of " << block;
        else
            EXPECT_EQ(raw.compare(0, got.size(), got), 0) << name << ", blocks of " << block;
        block = block * 3 % 40000 + 1;
    }
    settings.quiet = 0;
    initErrorReporting();
}

// The reader sees the same bytes, offsets and reports from both decoders.
TEST_F(FlateCases, MatchTheReference) {
    int compared = 0, larger = 0;
    for (const auto& [name, kind] : cases()) {
        // The reference is slow: the small cases, and every eighth of the
        // larger ones but those of megabytes.
        size_t size = read(name + ".raw").size();
        if (size > 250000 || (size > 50000 && larger++ % 8))
            continue;
        std::string z = read(name + ".z");
        FlateStreamReference reference(z);
        Trace expected = traceOf(reference, 7, false);
        for (Source source : bothSources) {
            Fast fast(z, source);
            Trace got = traceOf(fast, 7, false);
            EXPECT_EQ(firstDifference(got, expected), -1) << name << ", " << sourceName(source);
            EXPECT_EQ(got.reports, expected.reports) << name;
        }
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

// Random bytes behind a good header, and good streams with bytes changed and
// cut off: each ends, with or without a message, and never reads or writes
// outside the decoder's own state (the sanitizers watch).
TEST_F(FlateCases, DamagedStreamsEnd) {
    std::vector<std::string> seeds;
    for (const char* name : {"mutant0", "mutant1", "mutant2", "mutant3", "text-fixed-no-adler"})
        seeds.push_back(read(std::string(name) + ".z").substr(0, 4000));
    std::mt19937 rnd(12345);
    SettingsGuard quiet(true);
    for (int round = 0; round < 4000; ++round) {
        std::string input;
        if (round % 4 == 0) {
            input = "\x78\x9c";
            size_t n = 1 + rnd() % 400;
            for (size_t i = 0; i < n; ++i)
                input.push_back(static_cast<char>(rnd()));
        } else {
            input = seeds[rnd() % seeds.size()];
            for (int k = 1 + static_cast<int>(rnd() % 6); k > 0; --k)
                input[2 + rnd() % (input.size() - 2)] ^= static_cast<char>(1 + rnd() % 255);
            input.resize(2 + rnd() % (input.size() - 1));
        }
        Compressed compressed(input);
        FlateStream stream(compressed.stream(bothSources[round % 2]), 1, 1, 1, 8);
        stream.restart();
        size_t n = 0;
        while (n < (8u << 20) && stream.getNextChar() >= 0)
            ++n;
        ASSERT_LT(n, 8u << 20) << "round " << round;
        if (round % 8 == 1) {
            FlateStreamReference reference(input);
            Fast fast(input, bothSources[round % 3 % 2]);
            Trace expected = traceOf(reference, round, true, 20000);
            Trace got = traceOf(fast, round, true, 20000);
            ASSERT_EQ(firstDifference(got, expected), -1) << "round " << round;
            ASSERT_EQ(got.reports, expected.reports) << "round " << round;
        }
    }
}

// An input of endless zero bytes behind a dynamic header in which the copy
// (length 258, distance 1) is the one-bit code 0 and the distance too: every
// input byte stands for four copies. Reading it costs input and memory only as
// far as it is read.
class EndlessBomb : public Stream {
public:
    explicit EndlessBomb(std::string head) : head(std::move(head)) {}
    StreamType getStreamKind() override { return StreamType::Other; }
    void restart() override { read = 0; }
    int getNextChar() override {
        int c = peekChar();
        ++read;
        return c;
    }
    int peekChar() override { return read < head.size() ? static_cast<uint8_t>(head[read]) : 0; }
    int64_t getOffset() override { return static_cast<int64_t>(read); }
    Stream* getSourceStream() override { return this; }
    FILE* getSourceFile() override { return nullptr; }
    PdfDict* getStreamDict() override { return nullptr; }

    size_t read = 0;

private:
    std::string head;
};

TEST(FlateStream, BombIsReadOnlyAsFarAsConsumed) {
    BitWriter w;
    dynamicHeader(w, 286, 1);
    // Lengths: 'a' 2, 256 2, 285 1, distance 0 1.
    w.code(18, 5);
    w.field(97 - 11, 7); // 0-96
    w.code(2, 5);        // 'a'
    w.code(18, 5);
    w.field(138 - 11, 7); // 98-235
    w.code(18, 5);
    w.field(20 - 11, 7); // 236-255
    w.code(2, 5);        // 256
    w.code(18, 5);
    w.field(28 - 11, 7); // 257-284
    w.code(1, 5);        // 285
    w.code(1, 5);        // distance 0
    w.code(2, 2);        // 'a'; then zero bits: copies without end

    const size_t wanted = 16u << 20;
    auto readAs = [](Stream* s) {
        size_t good = 0;
        for (size_t i = 0; i < wanted; ++i)
            good += s->getNextChar() == 'a';
        return good;
    };

    EndlessBomb* endless = new EndlessBomb(w.zlib());
    FlateStream fromEndless(endless, 1, 1, 1, 8);
    fromEndless.restart();
    EXPECT_EQ(readAs(&fromEndless), wanted);
    EXPECT_LT(endless->read, wanted / 1000);

    // A megabyte of zeros in a file, good for a gigabyte of output.
    Compressed compressed(w.zlib() + std::string(1 << 20, '\0'));
    FlateStream fromFile(compressed.region(), 1, 1, 1, 8);
    fromFile.restart();
    EXPECT_EQ(readAs(&fromFile), wanted);
    EXPECT_LT(fromFile.getOffset(), static_cast<int64_t>(wanted / 1000));
    EXPECT_LT(sizeof(FlateStream), 80u * 1024);
}

} // namespace
