/*
 * Feeds byte strings through a lexer and parser and compares both the objects that come out and
 * the text printed to stderr. Tables of rows go through parse, which joins the objects into one
 * string, so a wrong split between objects shows up as clearly as a wrong value. Stream offsets,
 * inline image data and random input need the parser itself, so those tests drive it by hand.
 * Where a FILE is opened here, the parser is deleted before the FILE is closed.
 */
#include "pdf/PdfParser.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfLexer.h"
#include "pdf/PdfObject.h"
#include "pdf/XrefTable.h"
#include "stream/FileStream.h"
#include "support/ByteFile.h"
#include "support/ObjectText.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
// Callers delete just the parser, not the lexer made here. The FILE stays theirs to close
// afterwards.
PdfParser* parserOver(FILE* f) {
    return new PdfParser(new PdfLexer(fileRegion(f, 0, -1)));
}

// A stream object as "stream(<its data>)", anything else as objectText.
std::string describe(PdfObject& obj) {
    if (!obj.isStream())
        return objectText(obj);
    obj.streamRestart();
    std::string data = readAll(obj.streamValue());
    return "stream(" + escapedBytes(data.data(), static_cast<int>(data.size())) + ")";
}

struct Parsed {
    std::string objects;
    std::string messages;
};

// Capturing starts before the parser is made, so anything printed while constructing it counts
// too. The end object stops the loop and is left out of the text, which is why empty input gives
// an empty string.
Parsed parse(const std::string& bytes) {
    FILE* f = fileWithBytes(bytes);
    Parsed result;
    testing::internal::CaptureStderr();
    PdfParser* parser = parserOver(f);
    // The limit turns a parser that never delivers an end object into a failed comparison instead
    // of a hang.
    for (int i = 0; i < 1000; ++i) {
        PdfObject obj;
        parser->readObject(&obj);
        bool end = obj.isEnd();
        if (!end)
            result.objects += (result.objects.empty() ? "" : " | ") + describe(obj);
        obj.clear();
        if (end)
            break;
    }
    result.messages = testing::internal::GetCapturedStderr();
    delete parser;
    fclose(f);
    return result;
}

struct Row {
    const char* name;
    std::string input;
    std::string objects;
    std::string messages;
};

void runRows(const Row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        Parsed got = parse(rows[i].input);
        EXPECT_EQ(got.objects, rows[i].objects) << rows[i].name;
        EXPECT_EQ(got.messages, rows[i].messages) << rows[i].name;
    }
}

// sizeof can count the rows only where rows is still an array. Inside runRows it is a pointer, so
// the count has to be taken at the call.
#define RUN_ROWS(rows) runRows(rows, sizeof(rows) / sizeof(rows[0]))
} // namespace

// The number in a message is where the lexer stands, not where the bad token starts: in "<< 5 /A 1
// >>" the 5 is at offset 3, but /A has been read as well, up to 7. A key directly before >> takes
// the >> as its value, so the dictionary runs on to the next >>.
TEST(PdfParser, ReferencesArraysAndDictionaries) {
    const Row rows[] = {
        {"reference", "1 0 R", "ref:1,0", ""},
        {"two integers", "1 0 x", "int:1 | int:0 | cmd:x", ""},
        {"integers at the end", "1 0", "int:1 | int:0", ""},
        {"real generation", "1 0.0 R", "int:1 | real:0 | cmd:R", ""},
        {"array of reference and integer", "[1 0 R 2]", "[ref:1,0 int:2]", ""},
        {"array of one reference", "[1 2 R]", "[ref:1,2]", ""},
        {"nested arrays", "[[1][]]", "[[int:1] []]", ""},
        {"dictionary", "<< /A 1 /B [/C] /D << /E (x) >> >>", "<<A:int:1 B:[name:C] D:<<E:str:x>>>>",
         ""},
        {"duplicate keys kept", "<</K 1/K 2>>", "<<K:int:1 K:int:2>>", ""},
        {"reference values", "<< /Parent 3 0 R /Count 2 >>", "<<Parent:ref:3,0 Count:int:2>>", ""},
        {"key without value", "<< /A 1 /B >> 5 >>", "<<A:int:1 B:cmd:>>>>",
         "Error (18): Dictionary key must be a name object\n"},
        {"key that is no name", "<< 5 /A 1 >>", "<<A:int:1>>",
         "Error (7): Dictionary key must be a name object\n"},
        {"key before an error token", "<< /A 1 /B ) 7", "<<A:int:1>> | int:7",
         "Error (12): Illegal character ')'\n"},
        {"key at the end", "<< /A 1 /B", "<<A:int:1>>", "Error: End of file inside dictionary\n"},
        {"array at the end", "[1 2", "[int:1 int:2]", "Error: End of file inside array\n"},
        {"dictionary at the end", "<< /A 1", "<<A:int:1>>",
         "Error: End of file inside dictionary\n"},
        {"stray closers", "] >>", "cmd:] | cmd:>>", ""},
        {"error token", "{", "error", "Error (1): Illegal character '{'\n"},
        {"empty input", "", "", ""},
    };
    RUN_ROWS(rows);
}

// A bad Length gives an error object and parsing goes on behind it, so >>, stream and the data
// come out as commands. A Length that is too short still gives a stream: 4 for hello yields hell,
// then o and endstream as commands. A Length of 100 with three bytes left yields those three.
TEST(PdfParser, StreamObjects) {
    const Row rows[] = {
        {"plain", "<< /Length 5 >> stream\nhello\nendstream 7", "stream(hello) | int:7", ""},
        {"crlf after keyword", "<</Length 3>>stream\r\nabc endstream", "stream(abc)", ""},
        {"empty data", "<</Length 0>>stream\nendstream", "stream()", ""},
        {"one byte short", "<< /Length 4 >> stream\nhello\nendstream\n",
         "stream(hell) | cmd:o | cmd:endstream", "Error (38): Missing 'endstream'\n"},
        {"length missing", "<< >> stream\nab", "error | cmd:>> | cmd:stream | cmd:ab",
         "Error (13): Bad 'Length' attribute in stream\n"},
        {"length negative", "<< /Length -6 >> stream\nabc", "error | cmd:>> | cmd:stream | cmd:abc",
         "Error (24): Bad 'Length' attribute in stream\n"},
        {"length real", "<< /Length 3.0 >> stream\nabc", "error | cmd:>> | cmd:stream | cmd:abc",
         "Error (25): Bad 'Length' attribute in stream\n"},
        {"length past the end", "<< /Length 100 >> stream\nabc", "stream(abc)",
         "Error: Missing 'endstream'\n"},
        {"file ends at the keyword", "<< /Length 5 >> stream", "error | cmd:>> | cmd:stream",
         "Error: Missing 'endstream'\n"},
        {"unknown filter", "<< /Length 2 /Filter /Nope >> stream\nab\nendstream", "stream()",
         "Error (37): Unknown filter 'Nope'\n"},
        {"inside an array", "[<</Length 1>>stream\nx\nendstream]", "[stream]", ""},
    };
    RUN_ROWS(rows);
}

TEST(PdfParser, StreamDictionaryBelongsToTheStream) {
    FILE* f = fileWithBytes("<< /Length 2 /Type /XObject >>\nstream\nab\nendstream");
    PdfParser* parser = parserOver(f);
    PdfObject obj;
    parser->readObject(&obj);
    ASSERT_TRUE(obj.isStream());
    EXPECT_TRUE(obj.isTypedStream("XObject"));
    PdfObject length;
    EXPECT_EQ(obj.streamGetDict()->value("Length", &length)->intValue(), 2);
    EXPECT_EQ(obj.streamValue()->getStreamKind(), StreamType::File);
    // The data starts at 38: 30 bytes of dictionary, its line break, then the six letters of
    // stream and one more line break.
    EXPECT_EQ(static_cast<FileStream*>(obj.streamValue())->getStartOffset(), 38);
    // The object is cleared after the parser is gone, so its stream must not need the parser to be
    // released. The FILE is closed last, below both.
    delete parser;
    obj.clear();
    fclose(f);
}

TEST(PdfParser, InlineImageWindow) {
    // The space after \x02 also ends the escape: written as \x02EI, the E would be taken as
    // another hex digit.
    std::string content = "q BI /W 2 /H 2 /BPC 1 ID \x01\x02 EI Q";
    FILE* f = fileWithBytes(content);
    PdfParser* parser = parserOver(f);
    std::string seen;
    // Eight objects stand before ID, from q to the value of BPC. Reading a ninth here would take
    // ID away from the check below.
    for (int i = 0; i < 8; ++i) {
        PdfObject obj;
        parser->readObject(&obj);
        seen += (seen.empty() ? "" : " | ") + objectText(obj);
        obj.clear();
    }
    EXPECT_EQ(seen, "cmd:q | cmd:BI | name:W | int:2 | name:H | int:2 | name:BPC | int:1");
    PdfObject id;
    EXPECT_TRUE(parser->readObject(&id)->hasCommand("ID"));
    id.clear();
    // Nothing past the byte after ID has been read: the data comes straight
    // from the stream.
    Stream* data = parser->currentStream();
    ASSERT_NE(data, nullptr);
    // ID is at offsets 22 and 23 and the one space behind it at 24, so the image data starts at
    // 25. A token read ahead would already have moved the stream past it.
    EXPECT_EQ(data->getOffset(), 25);
    EXPECT_EQ(data->getNextChar(), 1);
    EXPECT_EQ(data->getNextChar(), 2);
    std::string after;
    // The parser picks up where the direct reads stopped, so EI and Q arrive as ordinary commands.
    for (PdfObject obj; !parser->readObject(&obj)->isEnd(); obj.clear())
        after += (after.empty() ? "" : " | ") + objectText(obj);
    EXPECT_EQ(after, "cmd:EI | cmd:Q");
    delete parser;
    fclose(f);
}

TEST(PdfParser, InlineImageCommandInOddPlaces) {
    // Keys that are not names are skipped with a message each, such as the x in "<< /A ID x >>".
    // Quiet mode keeps these out, so the rows expect no messages.
    SettingsGuard quiet(true);
    const Row rows[] = {
        {"ID as a dictionary value", "<< /A ID x >> 5", "<<A:cmd:ID>> | int:5", ""},
        {"ID as a dictionary key", "<< ID x /B 1 >> 5", "<<B:int:1>> | int:5", ""},
        {"ID in an array", "[ID x] 5", "[cmd:ID cmd:x] | int:5", ""},
        {"ID after an integer", "7 ID x", "int:7 | cmd:ID | cmd:x", ""},
    };
    RUN_ROWS(rows);
}

// Beyond the limit one error object stands for the whole inner array, with a single message for
// all the levels below it. The closers of the skipped levels must be consumed too, or the 9 would
// not come out as an object of its own.
TEST(PdfParser, DeepNestingBecomesAnErrorObject) {
    std::string deep(3000, '[');
    deep += std::string(3000, ']') + " 9";
    Parsed got = parse(deep);
    // The last nine characters are the outermost closer, the separator and int:9.
    EXPECT_EQ(got.objects.substr(got.objects.size() - 9), "] | int:9");
    EXPECT_NE(got.objects.find("[[error]]"), std::string::npos);
    EXPECT_EQ(got.messages, "Error (502): Arrays and dictionaries nested too deeply\n");

    std::string shallow;
    // The loop opens maxNesting - 1 dictionaries and the empty one inside makes it exactly
    // maxNesting, the deepest nesting that is accepted without a message.
    for (int i = 1; i < PdfParser::maxNesting; ++i)
        shallow += "<</A ";
    shallow += "<<>>";
    for (int i = 1; i < PdfParser::maxNesting; ++i)
        shallow += ">>";
    EXPECT_EQ(parse(shallow).messages, "");

    SettingsGuard quiet(true);
    // Nothing is closed here, so the parser must get through 200000 openers without a stack frame
    // for each, and still return the outer arrays.
    std::string open(200000, '[');
    EXPECT_EQ(parse(open).objects.substr(0, 3), "[[[");
}

// The seed is fixed and std::mt19937 yields the same numbers everywhere, so a failing round can be
// repeated. Four picks in five are pieces of PDF syntax, the fifth is a random byte.
TEST(PdfParser, RandomBytesAlwaysReachTheEnd) {
    SettingsGuard quiet(true);
    std::mt19937 random(11);
    const char* pieces[] = {"[",        "]",         "<<",  ">>",   "/Length ", "/Filter ", "/Fl ",
                            "stream\n", "endstream", "ID ", " 0 R", " 1 ",      "-3 ",      "(x",
                            ")",        "<4",        ">",   "/A",   "%",        "\n",       " ",
                            "{",        "obj",       "12",  "BI "};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            if (random() % 5)
                bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            else
                bytes += static_cast<char>(random());
        }
        FILE* f = fileWithBytes(bytes);
        PdfParser* parser = parserOver(f);
        int objects = 0;
        // Each object must use up at least one byte, so n bytes give at most n objects before the
        // end. The loop runs a little past that bound, so that a parser that stands still fails
        // the check below instead of looping forever.
        for (; objects <= static_cast<int>(bytes.size()) + 1; ++objects) {
            PdfObject obj;
            parser->readObject(&obj);
            bool end = obj.isEnd();
            if (obj.isStream()) {
                obj.streamRestart();
                // The cap bounds the time spent on one stream; reaching it is not a failure.
                for (int n = 0; obj.streamGetNextChar() != -1 && n < 100000; ++n) {
                }
            }
            obj.clear();
            if (end)
                break;
        }
        EXPECT_LE(objects, static_cast<int>(bytes.size())) << round;
        delete parser;
        fclose(f);
    }
}

// The objects are numbered from 1 in the order given, so the length is object 2 and the stream
// object 3. Messages are searched for a part only, as their positions depend on the layout of the
// file.
TEST(PdfParser, IndirectLengthIsLoadedThroughTheTable) {
    const char catalog[] = "<< /Type /Catalog >>";
    struct Row {
        const char* name;
        const char* length;
        const char* data;
        const char* messages;
    } rows[] = {
        {"exact", "12", "hello world!", ""},
        {"one short", "11", "hello world", "Missing 'endstream'"},
        {"not an integer", "/Twelve", nullptr, "Bad 'Length' attribute in stream"},
        {"negative", "-4", nullptr, "Bad 'Length' attribute in stream"},
    };
    for (const Row& row : rows) {
        OpenedTable t(classicFile(
            {catalog, row.length, "<< /Length 2 0 R >>\nstream\nhello world!\nendstream"}));
        ASSERT_TRUE(t.table->isValid()) << row.name;
        PdfObject obj;
        testing::internal::CaptureStderr();
        t.table->loadObject(3, 0, &obj);
        std::string messages = testing::internal::GetCapturedStderr();
        if (row.data) {
            ASSERT_TRUE(obj.isStream()) << row.name;
            obj.streamRestart();
            EXPECT_EQ(readAll(obj.streamValue()), row.data) << row.name;
        } else {
            EXPECT_FALSE(obj.isStream()) << row.name;
        }
        EXPECT_NE(messages.find(row.messages), std::string::npos) << row.name << ": " << messages;
        // An empty string is found in any text, so the search above proves nothing for the row
        // without a message.
        if (!*row.messages) {
            EXPECT_EQ(messages, "") << row.name;
        }
        obj.clear();
    }
}
