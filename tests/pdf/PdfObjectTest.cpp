/*
 * Checks the object that holds one PDF value of any kind: its kind numbers and names, its
 * accessors, and above all who owns the payload. Duplicating copies a string but shares an array
 * or a stream by reference; moving an object or appending it to a container hands the payload over
 * and leaves the source none. Lookups write into an output object that the caller supplies.
 * Several tests depend on the sanitizers to notice a leak or a use after free. No xref table is
 * made active here, so a reference resolves to itself.
 */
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
    // The numbers are part of what is checked, so reordering the ObjectKind values fails here.
    // Number 8 has no row; the name of the stream kind is checked below without an object.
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

// Integers and reals both count as numbers, and numberValue serves either. hasName and hasCommand
// test the kind as well as the text, so a name Page is no command Page, and case matters.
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
    // The duplicate is the same array with one more reference, so clearing a lowers the count and
    // leaves the element in place.
    a.duplicate(&shared);
    EXPECT_EQ(shared.arrayValue(), a.arrayValue());
    a.clear();
    // The copy holds the last reference: one more release empties it.
    EXPECT_EQ(shared.arrayValue()->addRef(), 2);
    // release returns the count that is left, so the two calls together read 1 and change nothing.
    EXPECT_EQ(shared.arrayValue()->release(), 1);
    PdfObject out;
    EXPECT_EQ(shared.arrayItem(0, &out)->intValue(), 7);
    shared.clear();
}

TEST(PdfObject, ResolveWithoutTableGivesTheReference) {
    // The table is global state: one left active by another test would change what resolve gives,
    // so the test stops here in that case.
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
    // e can be reused without a clear because arrayAppend takes its payload and leaves it none.
    // Twenty elements pass both 8 and 16, so storage that grows by eight is enlarged more than
    // once.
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
    // The region has length 0, so the first read below gives -1. isTypedStream looks at Type in
    // the stream's dictionary, while isTypedDict stays false for the same Type because the object
    // is a stream.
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

TEST(PdfObject, MovingHandsThePayloadOverAndLeavesNone) {
    PdfObject s;
    s.setString(new ByteString("abc"));
    ByteString* held = s.stringValue();
    PdfObject moved(std::move(s));
    EXPECT_TRUE(s.isNone());
    EXPECT_EQ(moved.stringValue(), held);

    PdfObject target;
    target.setName("Old");
    target = std::move(moved);
    EXPECT_TRUE(moved.isNone());
    ASSERT_TRUE(target.isString());
    EXPECT_EQ(target.stringValue(), held);

    // alias is target under another name, so the next line moves an object onto itself. An
    // assignment that dropped its old payload first would destroy the string it is about to take.
    PdfObject& alias = target;
    target = std::move(alias);
    ASSERT_TRUE(target.isString());
    EXPECT_EQ(target.stringValue()->getLength(), 3);
}

// Each row fills an object that already holds an owned payload; the old
// payload must be released (LeakSanitizer watches) and the new one kept.
TEST(PdfObject, FillingReleasesWhatTheObjectHeld) {
    struct Row {
        const char* name;
        void (*fill)(PdfObject*);
        ObjectKind kind;
    } rows[] = {
        {"bool", [](PdfObject* o) { o->setBool(true); }, ObjectKind::Boolean},
        {"int", [](PdfObject* o) { o->setInt(1); }, ObjectKind::Integer},
        {"real", [](PdfObject* o) { o->setReal(1.5); }, ObjectKind::Real},
        {"null", [](PdfObject* o) { o->setNull(); }, ObjectKind::Null},
        {"error", [](PdfObject* o) { o->setError(); }, ObjectKind::Error},
        {"eof", [](PdfObject* o) { o->setEnd(); }, ObjectKind::End},
        {"string", [](PdfObject* o) { o->setString(new ByteString("s")); }, ObjectKind::String},
        {"name", [](PdfObject* o) { o->setName("N"); }, ObjectKind::Name},
        {"cmd", [](PdfObject* o) { o->setCommand("q"); }, ObjectKind::Command},
        {"array", [](PdfObject* o) { o->setNewArray(); }, ObjectKind::Array},
        {"dict", [](PdfObject* o) { o->setNewDict(); }, ObjectKind::Dictionary},
        {"ref", [](PdfObject* o) { o->setRef(1, 0); }, ObjectKind::Ref},
    };
    for (const Row& row : rows) {
        // Made anew for each row, since a fill replaces the payload: four owned kinds against
        // twelve fills give 48 cases. Nothing clears these objects, so their destructors must
        // release what the fill stored.
        PdfObject held[4];
        held[0].setString(new ByteString("old"));
        held[1].setName("Old");
        held[2].setNewArray();
        held[3].setNewDict();
        for (PdfObject& obj : held) {
            row.fill(&obj);
            EXPECT_EQ(obj.kind(), row.kind) << row.name;
        }
    }
}

// nameText points at text the object itself holds, so setName must take its copy before it gives
// up the old text.
TEST(PdfObject, NameMayBeSetFromItsOwnText) {
    PdfObject n;
    n.setName("Self");
    n.setName(n.nameText());
    EXPECT_TRUE(n.hasName("Self"));
}

// An element read out of the container that the output object holds: the
// container must outlive the read.
TEST(PdfObject, OutputMayHoldTheContainerItReadsFrom) {
    PdfObject a, e;
    a.setNewArray();
    a.arrayAppend(e.setString(new ByteString("inner")));
    // a is both the array read and the output, and it holds the one reference to that array.
    // Storing the result releases the array with its element, so the value has to be taken out
    // first.
    a.arrayItem(0, &a);
    ASSERT_TRUE(a.isString());
    EXPECT_EQ(a.stringValue()->compare("inner"), 0);

    PdfObject d, v;
    d.setNewDict();
    d.dictInsert(copyCString("K"), v.setName("V"));
    d.dictLookup("K", &d);
    EXPECT_TRUE(d.hasName("V"));
}

// If e kept its payload, it and the container would both release it. The loops that append one
// reused element depend on this rule.
TEST(PdfObject, AppendAndInsertLeaveTheElementNone) {
    PdfObject a, d, e;
    a.setNewArray();
    a.arrayAppend(e.setName("X"));
    EXPECT_TRUE(e.isNone());
    d.setNewDict();
    d.dictInsert(copyCString("K"), e.setString(new ByteString("v")));
    EXPECT_TRUE(e.isNone());
}

// Growth moves the elements into new storage; owned payloads survive it.
TEST(PdfArray, OwnedElementsSurviveGrowth) {
    PdfObject a, e, out;
    a.setNewArray();
    // decimalText returns a new ByteString. The array takes this one over through e; the one in
    // the loop below stays with the test, which deletes it.
    for (int i = 0; i < 20; ++i)
        a.arrayAppend(e.setString(ByteString::decimalText(i)));
    for (int i = 0; i < 20; ++i) {
        ByteString* expected = ByteString::decimalText(i);
        ASSERT_TRUE(a.arrayItem(i, &out)->isString());
        EXPECT_EQ(out.stringValue()->compare(expected), 0) << i;
        delete expected;
    }
}

// Short texts live inside the object and long ones apart from it; either
// way a text survives duplicating, moving, growth of the array holding it,
// and being set again from itself (the sanitizers watch the frees).
TEST(PdfObject, NamesAndCommandsOfEveryLength) {
    // The steps from 14 to 17 catch a size border that is off by one, for instance by not counting
    // the terminating zero.
    for (size_t length : {0u, 1u, 14u, 15u, 16u, 17u, 127u}) {
        std::string text(length, 'n');
        if (length > 0)
            text[length - 1] = 'z';
        for (bool name : {true, false}) {
            PdfObject original;
            if (name)
                original.setName(text.c_str());
            else
                original.setCommand(text.c_str());
            PdfObject copy;
            original.duplicate(&copy);
            PdfObject moved(std::move(original));
            PdfObject array;
            array.setNewArray();
            for (int i = 0; i < 20; ++i) {
                PdfObject element;
                copy.duplicate(&element);
                array.arrayAppend(&element);
            }
            // Text kept inside an object changes its address with a move, so moved must refer to
            // its own text and not into original. Setting it from itself then reads that text
            // while replacing it.
            if (name)
                moved.setName(moved.nameText());
            else
                moved.setCommand(moved.commandText());
            for (const PdfObject* o : {&copy, &moved}) {
                EXPECT_EQ(o->isName() ? o->nameText() : o->commandText(), text) << length;
                EXPECT_TRUE(name ? o->hasName(text.c_str()) : o->hasCommand(text.c_str()))
                    << length;
            }
            PdfObject last;
            array.arrayItem(19, &last);
            EXPECT_EQ(name ? last.nameText() : last.commandText(), text) << length;
            // One letter more must not match, or hasName would accept a prefix. For commands the
            // kind alone already makes this false.
            EXPECT_FALSE(copy.hasName((text + "x").c_str()));
        }
    }
}
