#include "pdf/PdfObject.h"
#include "base/Memory.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/XrefTable.h"
#include "stream/FileStream.h"

#include <gtest/gtest.h>

#include <string>

TEST(PdfObject, KindNames) {
    PdfObject b, i, r, s, n, nul, a, d, ref, cmd, err, eof, none;
    b.setBool(true);
    i.setInt(3);
    r.setReal(0.5);
    s.setString(new ByteString("x"));
    n.setName("Type");
    nul.setNull();
    a.setNewArray();
    d.setNewDict();
    ref.setRef(1, 0);
    cmd.setCommand("BT");
    err.setError();
    eof.setEnd();
    struct Row {
        PdfObject* obj;
        int kind;
        const char* name;
    } rows[] = {{&b, 0, "boolean"}, {&i, 1, "integer"}, {&r, 2, "real"},     {&s, 3, "string"},
                {&n, 4, "name"},    {&nul, 5, "null"},  {&a, 6, "array"},    {&d, 7, "dictionary"},
                {&ref, 9, "ref"},   {&cmd, 10, "cmd"},  {&err, 11, "error"}, {&eof, 12, "eof"},
                {&none, 13, "none"}};
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<int>(row.obj->kind()), row.kind) << row.name;
        EXPECT_STREQ(row.obj->kindName(), row.name);
        row.obj->clear();
        EXPECT_TRUE(row.obj->isNone()) << row.name;
    }
    EXPECT_STREQ(PdfObject::kindNameOf(ObjectKind::Stream), "stream");
}

TEST(PdfObject, QueriesAndAccessors) {
    PdfObject i, r, n, c;
    i.setInt(3);
    r.setReal(-1.25);
    n.setName("Page");
    c.setCommand("Tj");
    EXPECT_TRUE(i.isNumber());
    EXPECT_TRUE(r.isNumber());
    EXPECT_FALSE(n.isNumber());
    EXPECT_EQ(i.numberValue(), 3.0);
    EXPECT_EQ(r.numberValue(), -1.25);
    EXPECT_TRUE(n.hasName("Page"));
    EXPECT_FALSE(n.hasName("page"));
    EXPECT_FALSE(n.hasCommand("Page"));
    EXPECT_TRUE(c.hasCommand("Tj"));
    EXPECT_FALSE(c.hasName("Tj"));
    EXPECT_STREQ(n.nameText(), "Page");
    n.clear();
    c.clear();
}

TEST(PdfObject, DuplicateCopiesStringsAndSharesContainers) {
    PdfObject s, copy;
    s.setString(new ByteString("a\0b", 3));
    s.duplicate(&copy);
    EXPECT_NE(copy.stringValue(), s.stringValue());
    EXPECT_EQ(copy.stringValue()->getLength(), 3);
    s.clear();
    EXPECT_EQ(copy.stringValue()->byteAt(2), 'b');
    copy.clear();

    PdfObject a, shared, elem;
    a.setNewArray();
    a.arrayAppend(elem.setInt(7));
    a.duplicate(&shared);
    EXPECT_EQ(shared.arrayValue(), a.arrayValue());
    a.clear();
    // The copy holds the last reference: one more release empties it.
    EXPECT_EQ(shared.arrayValue()->addRef(), 2);
    EXPECT_EQ(shared.arrayValue()->release(), 1);
    PdfObject out;
    EXPECT_EQ(shared.arrayItem(0, &out)->intValue(), 7);
    shared.clear();
}

TEST(PdfObject, ResolveWithoutTableGivesTheReference) {
    ASSERT_EQ(activeXrefTable, nullptr);
    PdfObject ref, out;
    ref.setRef(12, 3);
    ref.resolve(&out);
    ASSERT_TRUE(out.isRef());
    EXPECT_EQ(out.refNumber(), 12);
    EXPECT_EQ(out.refGeneration(), 3);
}

TEST(PdfArray, GrowsByEightAndKeepsOrder) {
    PdfObject a, e, out;
    a.setNewArray();
    for (int i = 0; i < 20; ++i)
        a.arrayAppend(e.setInt(i));
    ASSERT_EQ(a.arrayCount(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.arrayItem(i, &out)->intValue(), i);
        EXPECT_EQ(a.arrayRawItem(i, &out)->intValue(), i);
    }
    a.clear();
}

TEST(PdfArray, OutsideIndexesGiveNull) {
    PdfObject a, e, out;
    a.setNewArray();
    a.arrayAppend(e.setName("X"));
    struct Row {
        const char* name;
        int index;
    } rows[] = {{"negative", -1}, {"count", 1}, {"far", 1000000}};
    for (const Row& row : rows) {
        EXPECT_TRUE(a.arrayItem(row.index, &out)->isNull()) << row.name;
        EXPECT_TRUE(a.arrayRawItem(row.index, &out)->isNull()) << row.name;
    }
    PdfObject empty;
    empty.setNewArray();
    EXPECT_TRUE(empty.arrayItem(0, &out)->isNull());
    empty.clear();
    a.clear();
}

TEST(PdfArray, ReferencesStayReferences) {
    PdfObject a, e, out;
    a.setNewArray();
    a.arrayAppend(e.setRef(4, 0));
    EXPECT_TRUE(a.arrayRawItem(0, &out)->isRef());
    // Without an active table, resolving gives the reference too.
    EXPECT_TRUE(a.arrayItem(0, &out)->isRef());
    a.clear();
}

TEST(PdfObject, StreamsAreSharedAndTyped) {
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    PdfObject dict, type;
    dict.setNewDict();
    dict.dictInsert(copyCString("Type"), type.setName("XObject"));
    PdfObject s, copy;
    s.setStream(new FileStream(f, 0, 0, &dict));
    EXPECT_STREQ(s.kindName(), "stream");
    EXPECT_TRUE(s.isTypedStream("XObject"));
    EXPECT_FALSE(s.isTypedStream("Page"));
    EXPECT_FALSE(s.isTypedDict("XObject"));
    s.duplicate(&copy);
    EXPECT_EQ(copy.streamValue(), s.streamValue());
    s.clear();
    // The copy still reads the stream; its clear deletes it.
    copy.streamRestart();
    EXPECT_EQ(copy.streamGetNextChar(), -1);
    EXPECT_EQ(copy.streamGetSourceFile(), f);
    copy.clear();
    fclose(f);
}
