#include "stream/FilterInput.h"

#include "stream/ASCII85Stream.h"
#include "stream/ASCIIHexStream.h"
#include "stream/CCITTFaxStream.h"
#include "stream/RunLengthStream.h"
#include "stream/SubStream.h"
#include "support/FilterRun.h"
#include "support/HexText.h"

#include <gtest/gtest.h>

// The data of an inline image is read on from the page's content, and the
// "EI" behind it must stay for the content reader: a decoder that ends at its
// own end marker (or row count) reads nothing behind it.
TEST(FilterInput, DecodersLeaveWhatFollowsTheirDataUnread) {
    struct Row {
        const char* name;
        std::string data; // followed by " EI"
        MakeFilter make;
        std::string decoded;
    } rows[] = {
        {"hex", "41 42>", [](Stream* s) { return new ASCIIHexStream(s); }, "AB"},
        {"base 85", "9jqo^~>", [](Stream* s) { return new ASCII85Stream(s); }, "Man "},
        {"run length", "\x01xy\x80", [](Stream* s) { return new RunLengthStream(s); }, "xy"},
        {"fax rows counted", "\x98",
         [](Stream* s) { return new CCITTFaxStream(s, 0, false, false, 8, 1, false, false); },
         "\xff"},
        {"fax block end", std::string("\x80\x08\x00\x80", 4),
         [](Stream* s) { return new CCITTFaxStream(s, -1, false, false, 8, 0, true, false); },
         "\xff"},
    };
    for (const Row& row : rows) {
        std::string content = row.data;
        // The base-85 filter does not read the ">" behind its "~".
        size_t unread = row.data.size();
        if (content.back() == '>' && content[content.size() - 2] == '~')
            --unread;
        FILE* f = fileWithBytes(content + " EI");
        FileStream* file = fileRegion(f, 0, -1);
        file->restart();
        PdfObject dict;
        dict.setNull();
        Stream* filter = row.make(new SubStream(file, &dict));
        filter->restart();
        EXPECT_EQ(readAll(filter), row.decoded) << row.name;
        EXPECT_EQ(file->getOffset(), static_cast<int64_t>(unread)) << row.name;
        delete filter;
        delete file;
        fclose(f);
    }
}

// Over another decoder the input comes in blocks.
TEST(FilterInput, ReadsAnInnerDecoderInBlocks) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "9jqo^";
    text += "~>";
    std::string hexText = toHex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    FilterRun run = runFilter(hexText + ">",
                              [](Stream* s) { return new ASCII85Stream(new ASCIIHexStream(s)); });
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "Man ";
    EXPECT_EQ(run.data, expected);
    EXPECT_EQ(run.messages, "");
}

// A fax image whose writer left the block end out: a reader that takes the
// rows it needs has had nothing read behind them.
TEST(FilterInput, AFaxImageIsReadNoFurtherThanTheRowsTaken) {
    FILE* f = fileWithBytes("\xc0 EI"); // two rows coded vertical 0
    FileStream* file = fileRegion(f, 0, -1);
    file->restart();
    PdfObject dict;
    dict.setNull();
    Stream* fax =
        new CCITTFaxStream(new SubStream(file, &dict), -1, false, false, 8, 0, true, false);
    fax->restart();
    EXPECT_EQ(fax->getNextChar(), 0xff);
    EXPECT_EQ(fax->getNextChar(), 0xff);
    EXPECT_EQ(file->getOffset(), 1);
    delete fax;
    delete file;
    fclose(f);
}
