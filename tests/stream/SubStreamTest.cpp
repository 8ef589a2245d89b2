/*
 * Checks two streams wrapped around a file stream. The first reads through to the inner stream and
 * shares its position, so bytes taken from either one are gone for both; the second delivers no
 * bytes but passes offset and source questions on. They differ in ownership, which sets what each
 * test deletes before closing the file.
 */
#include "stream/SubStream.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfObject.h"
#include "stream/EOFStream.h"
#include "stream/FileStream.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <string>

TEST(SubStream, ReadsOnFromItsInnerStream) {
    FILE* f = fileWithBytes("ID abc");
    FileStream* file = fileRegion(f, 0, -1);
    file->restart();
    // Steps over "ID " so that the inner stream stands at offset 3, on the a.
    for (int i = 0; i < 3; ++i)
        file->getNextChar();
    PdfObject dict;
    dict.setNewDict();
    SubStream* sub = new SubStream(file, &dict);
    sub->restart(); // never rewinds
    EXPECT_EQ(sub->getStreamKind(), StreamType::File);
    EXPECT_EQ(sub->getOffset(), 3);
    EXPECT_EQ(sub->peekChar(), 'a');
    EXPECT_EQ(sub->getNextChar(), 'a');
    EXPECT_EQ(file->getNextChar(), 'b');
    EXPECT_EQ(sub->getSourceStream(), sub);
    EXPECT_EQ(sub->getSourceFile(), f);
    EXPECT_NE(sub->getStreamDict(), nullptr);
    EXPECT_NE(sub->getStreamDict(), file->getStreamDict());

    testing::internal::CaptureStderr();
    // The refused call must leave the position alone: the read after these two errors still gets
    // c.
    sub->setPos(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Internal: called setPos() on non-FileStream\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(sub->getRawChar(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Internal: called getRawChar() on non-predictor stream\n");
    EXPECT_EQ(sub->getNextChar(), 'c');
    delete sub; // leaves the file stream alone
    EXPECT_EQ(file->getNextChar(), -1);
    delete file;
    fclose(f);
}

TEST(EOFStream, DeliversNothingAndAnswersFromItsInner) {
    FILE* f = fileWithBytes("data");
    FileStream* file = fileRegion(f, 0, -1);
    // One byte is taken first so that the offset expected below is 1, which an untouched stream
    // would not give.
    file->getNextChar();
    EOFStream* empty = new EOFStream(file);
    empty->restart();
    EXPECT_EQ(empty->getStreamKind(), StreamType::Other);
    EXPECT_EQ(empty->peekChar(), -1);
    EXPECT_EQ(empty->getNextChar(), -1);
    EXPECT_EQ(empty->getOffset(), 1);
    EXPECT_EQ(empty->getSourceStream(), file);
    EXPECT_EQ(empty->getSourceFile(), f);
    char buf[8];
    EXPECT_EQ(empty->readLine(buf, sizeof buf), nullptr);
    delete empty; // deletes the file stream too
    fclose(f);
}
