/*
 * Feeds bytes to the lexer and compares the tokens it returns, written as text such as "int:1 |
 * cmd:m", and the messages it prints to stderr. The first tests run tables of inputs with expected
 * text; others read a list of streams as one sequence, or check positions, seeking and random
 * input. The last ones lex the same bytes twice, from a stream whose buffer can be scanned in
 * place and through a wrapper that hides it, and require equal tokens, places and messages.
 * Streams may read from an open file, so the lexer and the list are released before fclose.
 */
#include "pdf/PdfLexer.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfObject.h"
#include "pdf/XrefTable.h"
#include "stream/ASCIIHexStream.h"
#include "stream/FileStream.h"
#include "stream/FlateStream.h"
#include "stream/MemoryStream.h"
#include "support/ByteFile.h"
#include "support/ObjectText.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// Every token up to eof, as "a | b | c".
std::string tokensOf(PdfLexer* lexer) {
    std::string out;
    // The bound turns a lexer that never reports the end into a failed comparison, through the
    // "(no eof)" mark, instead of a test that hangs.
    for (int i = 0; i < 100000; ++i) {
        PdfObject token;
        lexer->readToken(&token);
        if (token.isEnd())
            return out;
        out += (out.empty() ? "" : " | ") + objectText(token);
        token.clear();
    }
    return out + " | (no eof)";
}

struct Lexed {
    std::string tokens;
    std::string messages;
};

// Length -1 makes the region reach to the end of the file. The stream has no other owner here, so
// deleting the lexer has to release it, and that comes before fclose because the stream reads from
// f.
Lexed lex(const std::string& bytes) {
    FILE* f = fileWithBytes(bytes);
    PdfLexer* lexer = new PdfLexer(fileRegion(f, 0, -1));
    testing::internal::CaptureStderr();
    Lexed result;
    result.tokens = tokensOf(lexer);
    result.messages = testing::internal::GetCapturedStderr();
    delete lexer;
    fclose(f);
    return result;
}

// The input is a std::string so that a row can hold a zero byte by giving the length. Empty
// messages are a check too: the input must be read without printing.
struct Row {
    const char* name;
    std::string input;
    std::string tokens;
    const char* messages;
};

void runRows(const Row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        Lexed got = lex(rows[i].input);
        EXPECT_EQ(got.tokens, rows[i].tokens) << rows[i].name;
        EXPECT_EQ(got.messages, rows[i].messages) << rows[i].name;
    }
}

#define RUN_ROWS(rows) runRows(rows, sizeof(rows) / sizeof(rows[0]))
} // namespace

// Octal escapes take at most three digits and keep the low eight bits: \1012 is the letter A
// followed by a plain 2, and \777 is 511, which leaves 255. A raw CR, LF or CR LF becomes one line
// feed, while LF CR counts as two line ends. Input that ends inside a string still yields the
// bytes read so far.
TEST(PdfLexer, LiteralStrings) {
    const Row rows[] = {
        {"nested", "(a(b)c)", "str:a(b)c", ""},
        {"escaped parenthesis", "(a\\)b)", "str:a)b", ""},
        {"escaped backslash", "(x\\\\y)", "str:x\\x5cy", ""},
        {"octal stops after three", "(\\101\\1012)", "str:AA2", ""},
        {"octal modulo 256", "(\\777)", "str:\\xff", ""},
        {"short octal", "(\\0a\\12)", "str:\\x00a\\x0a", ""},
        {"named escapes", "(\\n\\r\\t\\b\\f)", "str:\\x0a\\x0d\\x09\\x08\\x0c", ""},
        {"unknown escape drops the backslash", "(\\q)", "str:q", ""},
        {"continuation lf", "(ab\\\ncd)", "str:abcd", ""},
        {"continuation crlf", "(ab\\\r\ncd)", "str:abcd", ""},
        {"continuation cr", "(ab\\\rcd)", "str:abcd", ""},
        {"raw lf", "(a\nb)", "str:a\\x0ab", ""},
        {"raw crlf is one lf", "(a\r\nb)", "str:a\\x0ab", ""},
        {"raw cr is one lf", "(a\rb)", "str:a\\x0ab", ""},
        {"two raw cr", "(a\r\rb)", "str:a\\x0a\\x0ab", ""},
        {"raw lf cr", "(a\n\rb)", "str:a\\x0a\\x0ab", ""},
        {"empty", "()", "str:", ""},
        {"zero byte", std::string("(a\0b)", 5), "str:a\\x00b", ""},
        {"unterminated", "(abc", "str:abc", "Error: Unterminated string\n"},
        {"backslash at the end", "(ab\\", "str:ab", "Error: Unterminated string\n"},
        {"unbalanced nesting", "(a(b)", "str:a(b)", "Error: Unterminated string\n"},
        {"followed by a token", "(a)b", "str:a | cmd:b", ""},
    };
    RUN_ROWS(rows);
}

TEST(PdfLexer, LongStringsHaveNoLimit) {
    for (size_t length : {127u, 128u, 129u, 256u, 1000u, 100000u}) {
        std::string body;
        // The letters repeat with a period of 26, which divides neither 128 nor 256, so a block of
        // such a size lost or repeated inside the string would shift the letters after it and show
        // up in the comparison.
        for (size_t i = 0; i < length; ++i)
            body += static_cast<char>('a' + i % 26);
        EXPECT_EQ(lex("(" + body + ")").tokens, "str:" + body) << length;
        std::string hex;
        for (char c : body) {
            char pair[3];
            snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
            hex += pair;
        }
        EXPECT_EQ(lex("<" + hex + ">").tokens, "str:" + body) << length;
    }
}

TEST(PdfLexer, StringsKeepTheirFirstSixteenMegabytes) {
    const int max = PdfLexer::maxStringLength;
    // The rest of the string, with its nesting and escapes, is read and
    // dropped: the token after it comes out whole.
    std::string input = "(" + std::string(max, 'a') + "b(c)\\)d) x";
    FILE* f = fileWithBytes(input);
    PdfLexer* lexer = new PdfLexer(fileRegion(f, 0, -1));
    testing::internal::CaptureStderr();
    PdfObject token;
    lexer->readToken(&token);
    // The position counts the bytes read when the limit is met: the opening parenthesis, max
    // letters, and the b that no longer fits, so max + 2. The bytes dropped after it add no
    // further message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error (" + std::to_string(max + 2) + "): String token too long\n");
    ASSERT_TRUE(token.isString());
    const ByteString* s = token.stringValue();
    EXPECT_EQ(s->getLength(), max);
    EXPECT_EQ(std::string(s->cString(), s->getLength()), std::string(max, 'a'));
    token.clear();
    // Taking the parenthesis after c or the escaped one as the end of the string would leave part
    // of it to be lexed before x. readToken returns the object it was given, so the call can sit
    // inside objectText.
    EXPECT_EQ(objectText(*lexer->readToken(&token)), "cmd:x");
    token.clear();
    delete lexer;
    fclose(f);
}

TEST(PdfLexer, Numbers) {
    const Row rows[] = {
        {"integer", "42", "int:42", ""},
        {"negative", "-12", "int:-12", ""},
        {"lone minus", "-", "int:0", ""},
        {"lone point", ".", "real:0", ""},
        {"minus point", "-.", "real:0", ""},
        {"minus point five", "-.5", "real:-0.5", ""},
        {"point five", ".5", "real:0.5", ""},
        {"trailing point", "5.", "real:5", ""},
        {"real", "3.25", "real:3.25", ""},
        {"two points", "1.2.3", "real:1.2 | real:0.3", ""},
        {"digits then letters", "12abc", "int:12 | cmd:abc", ""},
        {"plus is a command", "+5", "cmd:+5", ""},
        {"wraps to zero", "4294967296", "int:0", ""},
        {"wraps to negative", "2147483648", "int:-2147483648", ""},
        {"negative wrap", "-4294967297", "int:-1", ""},
        {"double minus", "--5", "int:0 | int:-5", ""},
        {"many digits of fraction", "0.00000000000000000000000000001", "real:1e-29", ""},
    };
    RUN_ROWS(rows);
}

// A hex digit after # commits the lexer to an escape; a second byte that is no digit is consumed
// and counts as zero. In "/A#2 " the name gets 0x20 from the digit 2, not from the space in the
// input, and five bytes are read by then, hence Error (5). Of 200 letters the name keeps 127, the
// 128th (byte 129 with the slash) is read and dropped, and the other 72 become a command.
TEST(PdfLexer, Names) {
    std::string longName(200, 'n');
    const Row rows[] = {
        {"plain", "/Type", "name:Type", ""},
        {"escaped space", "/A#20B", "name:A B", ""},
        {"bad second digit eats the byte", "/A#2 ", "name:A ",
         "Error (5): Illegal digit in hex char in name\n"},
        {"and the name goes on", "/A#2 x y", "name:A x | cmd:y",
         "Error (5): Illegal digit in hex char in name\n"},
        {"escape at the end", "/A#4", "name:A@", "Error: Illegal digit in hex char in name\n"},
        {"number sign kept", "/A#zz", "name:A#zz", ""},
        {"escaped zero ends the text", "/A#00B", "name:A", ""},
        {"empty", "/ 1", "name: | int:1", ""},
        {"two names", "/A/B", "name:A | name:B", ""},
        {"form feed joins", "/A\fB", "name:A\\x0cB", ""},
        {"vertical tab joins", "/A\vB", "name:A\\x0bB", ""},
        {"delimiters end", "/A(b)", "name:A | str:b", ""},
        {"high bytes", "/\xe9t\xe9", "name:\\xe9t\\xe9", ""},
        {"200 bytes", "/" + longName,
         "name:" + std::string(127, 'n') + " | cmd:" + std::string(72, 'n'),
         "Error (129): Name token too long\n"},
    };
    RUN_ROWS(rows);
}

// A missing second digit counts as zero, so <414> gives 0x41 and 0x40, that is A@. A bad character
// is reported by its code, 47 for G, and skipped; the 4 before it still lacks a partner and ends
// as 0x40.
TEST(PdfLexer, HexStrings) {
    const Row rows[] = {
        {"spaced", "<48 65 6C6C 6F>", "str:Hello", ""},
        {"lower case", "<6c6C>", "str:ll", ""},
        {"odd digit count", "<414>", "str:A@", ""},
        {"bad character", "<4G>", "str:@", "Error (3): Illegal character <47> in hex string\n"},
        {"empty", "<>", "str:", ""},
        {"form feed is white", "<4\f1>", "str:A", ""},
        {"unterminated", "<41", "str:A", "Error: Unterminated hex string\n"},
        {"unterminated odd", "<4", "str:@", "Error: Unterminated hex string\n"},
    };
    RUN_ROWS(rows);
}

// A stray delimiter gives one error token and lexing goes on behind it. Form feed is skipped
// between tokens yet doesn't end a command. The 300-byte command is cut by the length limit: 127
// bytes are kept and byte 128 is dropped, then 127 more and byte 256 is dropped, which leaves 44.
TEST(PdfLexer, CommandsAndDelimiters) {
    std::string longCommand(300, 'c');
    const Row rows[] = {
        {"keywords", "true false null", "bool:true | bool:false | null", ""},
        {"keyword prefix", "truex nul", "cmd:truex | cmd:nul", ""},
        {"brackets", "[1]", "cmd:[ | int:1 | cmd:]", ""},
        {"dictionary marks", "<<>>", "cmd:<< | cmd:>>", ""},
        {"brace", "{", "error", "Error (1): Illegal character '{'\n"},
        {"closing brace", "}x", "error | cmd:x", "Error (1): Illegal character '}'\n"},
        {"closing parenthesis", ")", "error", "Error (1): Illegal character ')'\n"},
        {"lone greater-than", "> x", "error | cmd:x", "Error (1): Illegal character '>'\n"},
        {"comment to the end", "% comment", "", ""},
        {"comment line", "1 % c\n2", "int:1 | int:2", ""},
        {"comment cr", "1%c\r2", "int:1 | int:2", ""},
        {"comment ends a command", "BT%x\nET", "cmd:BT | cmd:ET", ""},
        {"form feed separates tokens", "a \f b", "cmd:a | cmd:b", ""},
        {"form feed joins a command", "a\fb", "cmd:a\\x0cb", ""},
        {"zero byte starts a command", std::string("\0 x", 3), "cmd: | cmd:x", ""},
        {"operators", "q 1 0 0 1 0 0 cm Q",
         "cmd:q | int:1 | int:0 | int:0 | int:1 | int:0 | int:0 | cmd:cm | cmd:Q", ""},
        {"quotes", "' \" T*", "cmd:' | cmd:\" | cmd:T*", ""},
        {"300-byte command", longCommand,
         "cmd:" + std::string(127, 'c') + " | cmd:" + std::string(127, 'c') +
             " | cmd:" + std::string(44, 'c'),
         "Error (128): Command token too long\nError (256): Command token too long\n"},
    };
    RUN_ROWS(rows);
}

TEST(PdfLexer, StreamsReadAsOneSequence) {
    struct SeqRow {
        const char* name;
        std::string bytes;
        // Offsets in rising order. The same offset twice makes an empty stream, as {1, 1} does
        // between B and T, and one equal to the size leaves the last stream empty.
        std::vector<int64_t> cuts; // stream boundaries inside bytes
        const char* tokens;
    } rows[] = {
        {"line feed between",
         "0 0 m\n10 10 l S",
         {6},
         "int:0 | int:0 | cmd:m | int:10 | int:10 | cmd:l | cmd:S"},
        {"commands join",
         "0 0 m10 10 l S",
         {5},
         "int:0 | int:0 | cmd:m10 | int:10 | cmd:l | cmd:S"},
        {"BT across", "BT", {1}, "cmd:BT"},
        {"empty stream between", "BT", {1, 1}, "cmd:BT"},
        {"string across", "(ab)", {2}, "str:ab"},
        {"CR LF across", "(a\r\nb)", {3}, "str:a\\x0ab"},
        {"escape across", "(a\\101)", {3, 5}, "str:aA"},
        {"hex string across", "<41 4>", {2, 4}, "str:A@"},
        {"name escape across", "/A#41 /B", {3, 4}, "name:AA | name:B"},
        {"number across", "-1.5 2", {1, 3}, "real:-1.5 | int:2"},
        {"dictionary open across", "<</A 1>>", {1, 7}, "cmd:<< | name:A | int:1 | cmd:>>"},
        {"comment across", "% a\rb\nc", {2, 4}, "cmd:b | cmd:c"},
        {"only an empty last stream", "x", {1}, "cmd:x"},
        {"one stream", "1 2", {}, "int:1 | int:2"},
    };
    for (const SeqRow& row : rows) {
        FILE* f = fileWithBytes(row.bytes);
        PdfObject list;
        list.setNewArray();
        int64_t from = 0;
        std::vector<int64_t> ends = row.cuts;
        ends.push_back(static_cast<int64_t>(row.bytes.size()));
        for (int64_t to : ends) {
            PdfObject s;
            list.arrayAppend(s.setStream(fileRegion(f, from, to - from)));
            from = to;
        }
        PdfLexer* lexer = new PdfLexer(&list);
        EXPECT_EQ(tokensOf(lexer), row.tokens) << row.name;
        EXPECT_EQ(lexer->currentStream(), nullptr) << row.name;
        EXPECT_EQ(lexer->position(), -1) << row.name;
        delete lexer;
        // The list still owns the streams after the lexer is gone, and they read from f, so it is
        // cleared before the file closes.
        list.clear();
        fclose(f);
    }
}

TEST(PdfLexer, EmptyListAndStreamObject) {
    PdfObject list;
    list.setNewArray();
    PdfLexer* empty = new PdfLexer(&list);
    EXPECT_EQ(tokensOf(empty), "");
    EXPECT_EQ(empty->nextChar(), -1);
    delete empty;
    list.clear();

    FILE* f = fileWithBytes("Tj");
    PdfObject s;
    s.setStream(fileRegion(f, 0, -1));
    PdfLexer* one = new PdfLexer(&s);
    EXPECT_EQ(tokensOf(one), "cmd:Tj");
    delete one;
    s.clear();
    fclose(f);
}

// Offsets in the data: CR LF at 2 and 3, c at 4, CR at 6, e at 7, LF at 9, g at 10. CR LF is one
// line end, hence 4 after the first skipLine, and position names the next unread byte.
TEST(PdfLexer, SkipLinePositionAndSeek) {
    FILE* f = fileWithBytes("ab\r\ncd\ref\ngh");
    PdfLexer* lexer = new PdfLexer(fileRegion(f, 0, -1));
    EXPECT_EQ(lexer->position(), 0);
    lexer->skipLine();
    EXPECT_EQ(lexer->position(), 4);
    EXPECT_EQ(lexer->lookAhead(), 'c');
    lexer->skipLine();
    EXPECT_EQ(lexer->nextChar(), 'e');
    lexer->skipLine();
    EXPECT_EQ(lexer->position(), 10);
    lexer->seek(3);
    EXPECT_EQ(lexer->nextChar(), '\n');
    // A negative position counts from the end: 12 bytes less 2 is 10, the letter g.
    lexer->seek(-2);
    EXPECT_EQ(lexer->nextChar(), 'g');
    lexer->skipLine();
    EXPECT_EQ(lexer->nextChar(), -1);
    EXPECT_EQ(lexer->position(), -1);
    lexer->seek(0); // nothing left to reposition
    EXPECT_EQ(lexer->nextChar(), -1);
    delete lexer;
    fclose(f);
}

TEST(PdfLexer, RandomBytesAlwaysReachTheEnd) {
    SettingsGuard quiet(true);
    std::mt19937 random(7);
    // The literal has a zero byte of its own before \xff; sizeof counts it, and the - 1 below
    // takes off the terminator alone.
    const char alphabet[] = "()<>[]{}/%#\\\r\n \t\f01234567.-+abefnrtRx\0\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i)
            bytes += random() % 4 ? alphabet[random() % (sizeof alphabet - 1)]
                                  : static_cast<char>(random());
        FILE* f = fileWithBytes(bytes);
        PdfLexer* lexer = new PdfLexer(fileRegion(f, 0, -1));
        int tokens = 0;
        for (;; ++tokens) {
            PdfObject token;
            lexer->readToken(&token);
            bool end = token.isEnd();
            token.clear();
            // A token before the end must use up at least one byte, so there can't be more of them
            // than bytes. The loop gives up at length + 2, which fails the check below instead of
            // running on.
            if (end || tokens > length + 1)
                break;
        }
        EXPECT_LE(tokens, length) << round;
        delete lexer;
        fclose(f);
    }
}

// Objects are numbered in the order given, from 1 for the catalog. The first stream's length of 6
// includes its line feed, which keeps m and 10 apart; nothing separates B from T, so they join
// into one command. The reference to the catalog adds nothing to the sequence.
TEST(PdfLexer, ListOfReferencesToContentStreams) {
    const char catalog[] = "<< /Type /Catalog >>";
    OpenedTable t(classicFile({catalog, "<< /Length 6 >>\nstream\n0 0 m\n\nendstream",
                               "<< /Length 9 >>\nstream\n10 10 l S\nendstream",
                               "<< /Length 1 >>\nstream\nB\nendstream",
                               "<< /Length 1 >>\nstream\nT\nendstream"}));
    ASSERT_TRUE(t.table->isValid());
    struct Row {
        const char* name;
        std::vector<int> objects;
        const char* tokens;
    } rows[] = {
        {"two streams", {2, 3}, "int:0 | int:0 | cmd:m | int:10 | int:10 | cmd:l | cmd:S"},
        {"command across", {4, 5}, "cmd:BT"},
        {"reference to no stream", {1, 4, 5}, "cmd:BT"},
    };
    for (const Row& row : rows) {
        PdfObject list;
        list.setNewArray();
        for (int num : row.objects) {
            PdfObject ref;
            list.arrayAppend(ref.setRef(num, 0));
        }
        PdfLexer* lexer = new PdfLexer(&list);
        EXPECT_EQ(tokensOf(lexer), row.tokens) << row.name;
        delete lexer;
        list.clear();
    }
}

namespace {

// A stream that hides its buffer, so that the lexer reads it a byte at a
// time: the reference for what scanning the buffer in place must match.
class ByteByByteStream final : public Stream {
public:
    explicit ByteByByteStream(Stream* stream) : inner(stream) {}
    ~ByteByByteStream() override { delete inner; }
    StreamType getStreamKind() override { return StreamType::Other; }
    void restart() override { inner->restart(); }
    int getNextChar() override { return inner->getNextChar(); }
    int peekChar() override { return inner->peekChar(); }
    int64_t getOffset() override { return inner->getOffset(); }
    // Answering with itself keeps the inner stream, and with it the buffer, out of reach of a
    // caller that asks for the source.
    Stream* getSourceStream() override { return this; }
    FILE* getSourceFile() override { return nullptr; }
    PdfDict* getStreamDict() override { return nullptr; }

private:
    Stream* inner;
};

Stream* memoryStream(const std::string& bytes) {
    return new MemoryStream(reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<int64_t>(bytes.size()));
}

// Zlib data of stored blocks of at most blockSize bytes each: every block is
// a unit of its own, so the decoder's offsets move at every block boundary.
std::string storedDeflate(const std::string& bytes, size_t blockSize) {
    std::string out = "\x78\x01";
    size_t at = 0;
    do {
        size_t n = bytes.size() - at < blockSize ? bytes.size() - at : blockSize;
        bool last = at + n == bytes.size();
        // A stored block starts with a byte whose low bit marks the last block, then the length
        // and its complement, low byte first: 3 bytes that aren't the last block begin 00 03 00 fc
        // ff. The 16-bit length limits blockSize to 65535.
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out += bytes.substr(at, n);
        at += n;
    } while (at < bytes.size());
    return out + std::string(4, '\0');
}

std::string hexOf(const std::string& bytes) {
    std::string hex;
    // As unsigned char a byte such as 0xe9 prints as two digits; a negative char would be widened
    // to int and print eight, which pair can't hold.
    for (unsigned char c : bytes) {
        char pair[4];
        snprintf(pair, sizeof pair, "%02x ", c);
        hex += pair;
    }
    return hex + ">";
}

// Each token of lexer with where() after it, and the messages, as one text.
template <typename Where> std::string tokensAndPlaces(PdfLexer& lexer, Where where) {
    testing::internal::CaptureStderr();
    std::string out;
    for (int i = 0; i < 10000; ++i) {
        PdfObject token;
        lexer.readToken(&token);
        if (token.isEnd())
            break;
        // where is called after readToken has returned, so the number is the place behind the
        // token. It shows a scan that went too far even when the token text is right.
        out += objectText(token) + "@" + std::to_string(where()) + " ";
    }
    return out + testing::internal::GetCapturedStderr();
}

// Each token with the stream's own offset after it and the messages.
std::string tokensWithOffsets(Stream* stream) {
    PdfLexer lexer(stream);
    return tokensAndPlaces(lexer, [stream] { return stream->getOffset(); });
}

} // namespace

// Between tokens the stream stands where byte-by-byte reading leaves it, and
// every message names the same position.
TEST(PdfLexer, ScanningInPlaceMatchesByteByByteReading) {
    const std::string inputs[] = {
        "1 0 obj << /Name#41 (str\\) ing) <48 65 6c6C6f> [1.5 -3 .5] >> stream\n",
        "%comment\rBT /F1 12 Tf (a(b)c) Tj ET true false null nulls",
        "<zz> ) > { } /N#4x #41 (\\101\\12\r\n)" + std::string(300, 'x') + " /" +
            std::string(200, 'n') + " " + std::string(140, 'c'),
        std::string("a\0b /n\0m (\0)", 13),
    };
    for (const std::string& input : inputs) {
        // One reference serves the memory stream and the file region, because both count offsets
        // in the same plain bytes. The decoders below are compared with a wrapped decoder of their
        // own kind, since their offsets move through encoded data.
        std::string byByte = tokensWithOffsets(new ByteByByteStream(memoryStream(input)));
        EXPECT_EQ(tokensWithOffsets(memoryStream(input)), byByte) << input.substr(0, 40);
        // A file region refills its small buffer many times over.
        FILE* f = fileWithBytes(input);
        EXPECT_EQ(tokensWithOffsets(fileRegion(f, 0, -1)), byByte) << input.substr(0, 40);
        fclose(f);
        // A decoder whose offsets follow each byte looked at.
        std::string hex = hexOf(input);
        EXPECT_EQ(tokensWithOffsets(new ASCIIHexStream(memoryStream(hex))),
                  tokensWithOffsets(new ByteByByteStream(new ASCIIHexStream(memoryStream(hex)))))
            << input.substr(0, 40);
        for (size_t blockSize : {1u, 3u, 7u, 64u}) {
            std::string zlib = storedDeflate(input, blockSize);
            EXPECT_EQ(tokensWithOffsets(new FlateStream(memoryStream(zlib), 1, 1, 1, 8)),
                      tokensWithOffsets(
                          new ByteByByteStream(new FlateStream(memoryStream(zlib), 1, 1, 1, 8))))
                << blockSize << " " << input.substr(0, 40);
        }
    }
}

namespace {

// The tokens of a lexer over the list, each with its position after it, and
// the messages.
std::string tokensAndPositions(PdfObject* list) {
    // The place comes from the lexer and not from a stream, since the stream being read changes
    // along the way.
    PdfLexer lexer(list);
    return tokensAndPlaces(lexer, [&lexer] { return lexer.position(); });
}

// Each token of a list of streams over the pieces, with the lexer's position
// after it, and the messages; byByte hides the streams' buffers. The streams
// are regions of one file (whose small buffer refills), or with inMemory
// MemoryStreams.
std::string listTokensWithPositions(const std::vector<std::string>& pieces, bool byByte,
                                    bool inMemory) {
    // The pieces lie end to end in one file, and from is where the next region starts: pieces of 3
    // and 4 bytes give regions at 0 and 3.
    std::string whole;
    for (const std::string& piece : pieces)
        whole += piece;
    FILE* f = fileWithBytes(whole);
    PdfObject list;
    list.setNewArray();
    int64_t from = 0;
    for (const std::string& piece : pieces) {
        int64_t length = static_cast<int64_t>(piece.size());
        Stream* stream = inMemory ? memoryStream(piece) : fileRegion(f, from, length);
        from += length;
        PdfObject s;
        list.arrayAppend(s.setStream(byByte ? new ByteByByteStream(stream) : stream));
    }
    std::string out = tokensAndPositions(&list);
    list.clear();
    fclose(f);
    return out;
}

} // namespace

// A content cut into several streams at random places, some of them empty,
// reads the same in place as byte by byte: tokens across the cuts, the
// positions within the stream being read, and the messages.
TEST(PdfLexer, ListsScanInPlaceAsByteByByte) {
    std::mt19937 random(11);
    const char alphabet[] = "()<>[]/%#\\\r\n \t01234567.-abefnrtx\xff";
    for (int round = 0; round < 500; ++round) {
        std::string bytes;
        // Past the file buffer's 256 bytes, so that regions refill it.
        int length = static_cast<int>(random() % 700);
        for (int i = 0; i < length; ++i)
            bytes += alphabet[random() % (sizeof alphabet - 1)];
        std::vector<std::string> pieces;
        size_t at = 0;
        int cuts = static_cast<int>(random() % 5);
        for (int c = 0; c < cuts; ++c) {
            // The + 1 lets a cut fall on at itself, which gives an empty piece, and keeps the
            // divisor above zero once at has reached the end: with 10 bytes and at 10 the draw is
            // modulo 1, and to stays 10.
            size_t to = at + random() % (bytes.size() - at + 1);
            pieces.push_back(bytes.substr(at, to - at));
            at = to;
        }
        pieces.push_back(bytes.substr(at));
        bool inMemory = round % 2 == 0;
        EXPECT_EQ(listTokensWithPositions(pieces, false, inMemory),
                  listTokensWithPositions(pieces, true, inMemory))
            << "round " << round << ": " << bytes;
    }
}
