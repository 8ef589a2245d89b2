#include "stream/UnitFilterStream.h"

#include "stream/ASCII85Stream.h"
#include "stream/ASCIIHexStream.h"
#include "stream/RunLengthStream.h"
#include "support/FilterRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The offset a reader sees is the one a decoder working one unit at a time
// would show, although a refill decodes many units: behind the unit of the
// byte last read or peeked at, behind the end marker at the end.
TEST(UnitFilterStream, OffsetsFollowTheUnitsRead) {
    struct Row {
        const char* name;
        std::string input;
        MakeFilter make;
        // Steps: p peeks, g gets, e gets the end (-1); after each, the offset.
        const char* steps;
        std::vector<int64_t> offsets;
    } rows[] = {
        {"base 85 groups",
         "9jqo^ 9jqo^~>",
         [](Stream* s) { return new ASCII85Stream(s); },
         "pggggpgggge",
         {5, 5, 5, 5, 5, 11, 11, 11, 11, 11, 12}},
        {"hex pairs",
         "41 42>",
         [](Stream* s) { return new ASCIIHexStream(s); },
         "gpge",
         {2, 5, 5, 6}},
        {"runs",
         std::string("\x01xy\xfez\x80", 6),
         [](Stream* s) { return new RunLengthStream(s); },
         "ggpggge",
         {3, 3, 5, 5, 5, 5, 6}},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes(row.input);
        Stream* s = row.make(fileRegion(f, 0, -1));
        s->restart();
        EXPECT_EQ(s->getOffset(), 0) << row.name;
        for (size_t i = 0; row.steps[i]; ++i) {
            char step = row.steps[i];
            int c = step == 'p' ? s->peekChar() : s->getNextChar();
            EXPECT_EQ(c == -1, step == 'e') << row.name << " step " << i;
            EXPECT_EQ(s->getOffset(), row.offsets[i]) << row.name << " step " << i;
        }
        delete s;
        fclose(f);
    }
}
