/*
 * Fills dictionaries through PdfObject and reads them back by key, by position and by type.
 * Entries are kept in the order they were inserted, duplicates included, so a position and a key
 * may lead to different values. The helpers build single values, and put() hands them to the
 * dictionary together with a fresh copy of the key. The tables go up to 20 entries to get past the
 * first storage.
 */
#include "pdf/PdfDict.h"
#include "base/Memory.h"
#include "pdf/PdfObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The key is copied because callers pass text from temporary strings, which is gone once the call
// returns.
void put(PdfObject* dict, const char* key, PdfObject value) {
    dict->dictInsert(copyCString(key), &value);
}

PdfObject intObject(int v) {
    PdfObject o;
    o.setInt(v);
    return o;
}

PdfObject nameObject(const char* text) {
    PdfObject o;
    o.setName(text);
    return o;
}

// Keys K0, K1, ... of the tables that fill a dictionary past its growth step.
std::string keyOf(int i) {
    return "K" + std::to_string(i);
}

PdfObject refObject(int num, int gen) {
    PdfObject o;
    o.setRef(num, gen);
    return o;
}
} // namespace

TEST(PdfDict, FirstOfDuplicateKeysWins) {
    // Inserting does not check for an existing key: both entries are stored and counted. Lookup by
    // key stops at the first, 10, and the second, 20, is reached by its position only.
    PdfObject d, out;
    d.setNewDict();
    put(&d, "Length", intObject(10));
    put(&d, "Length", intObject(20));
    EXPECT_EQ(d.dictCount(), 2);
    EXPECT_EQ(d.dictLookup("Length", &out)->intValue(), 10);
    EXPECT_EQ(d.dictLookupRaw("Length", &out)->intValue(), 10);
    EXPECT_EQ(d.dictValueAt(1, &out)->intValue(), 20);
    d.clear();
}

TEST(PdfDict, LookupsByKeyAndPosition) {
    PdfObject d, out;
    d.setNewDict();
    // K0 to K18 take positions 0 to 18, so the reference added next is at 19, the last valid
    // position.
    for (int i = 0; i < 19; ++i)
        put(&d, keyOf(i).c_str(), intObject(i));
    put(&d, "R", refObject(5, 0));
    EXPECT_EQ(d.dictCount(), 20);
    EXPECT_STREQ(d.dictKeyAt(0), "K0");
    EXPECT_STREQ(d.dictKeyAt(19), "R");
    EXPECT_EQ(d.dictLookup("K18", &out)->intValue(), 18);
    // The raw getters return the reference itself and do not follow it.
    EXPECT_TRUE(d.dictLookupRaw("R", &out)->isRef());
    EXPECT_TRUE(d.dictRawValueAt(19, &out)->isRef());

    // Position 20 is the first one past the end. Outside the range a value reads as a null object,
    // but a key as a null pointer.
    struct Row {
        const char* name;
        int index;
    } outside[] = {{"negative", -1}, {"count", 20}, {"far", 99999}};
    for (const Row& row : outside) {
        EXPECT_TRUE(d.dictValueAt(row.index, &out)->isNull()) << row.name;
        EXPECT_TRUE(d.dictRawValueAt(row.index, &out)->isNull()) << row.name;
        EXPECT_EQ(d.dictKeyAt(row.index), nullptr) << row.name;
    }
    // Keys compare exactly, without case folding.
    EXPECT_TRUE(d.dictLookup("k0", &out)->isNull());
    EXPECT_TRUE(d.dictLookup("Missing", &out)->isNull());
    d.clear();
}

// The type must be stored directly as a name: a reference is not followed, and "Pages" does not
// match "Page", so prefixes do not count.
TEST(PdfDict, HasTypeReadsTheStoredValue) {
    struct Row {
        const char* name;
        PdfObject type;
        bool isPage;
    } rows[] = {
        {"name Page", nameObject("Page"), true},
        {"name Pages", nameObject("Pages"), false},
        {"indirect", refObject(3, 0), false},
        {"integer", intObject(1), false},
    };
    // Not const, because the value is moved out of the row into the dictionary.
    for (Row& row : rows) {
        PdfObject d;
        d.setNewDict();
        put(&d, "Type", std::move(row.type));
        EXPECT_EQ(d.dictValue()->hasType("Page"), row.isPage) << row.name;
        // Asking the object must give the same answer as asking its dictionary.
        EXPECT_EQ(d.isTypedDict("Page"), row.isPage) << row.name;
        d.clear();
    }
    PdfObject empty;
    empty.setNewDict();
    EXPECT_FALSE(empty.isTypedDict("Page"));
    empty.clear();
    // The name matches, but an object that is no dictionary has no type.
    PdfObject notDict = nameObject("Page");
    EXPECT_FALSE(notDict.isTypedDict("Page"));
    notDict.clear();
}

// Growth moves the entries into new storage; keys and owned values survive.
TEST(PdfDict, OwnedEntriesSurviveGrowth) {
    PdfObject d, out;
    d.setNewDict();
    for (int i = 0; i < 20; ++i)
        put(&d, keyOf(i).c_str(), nameObject(keyOf(i).c_str()));
    for (int i = 0; i < 20; ++i) {
        // Held in a variable so that its characters stay valid for both checks below.
        std::string key = keyOf(i);
        EXPECT_STREQ(d.dictKeyAt(i), key.c_str());
        EXPECT_TRUE(d.dictLookup(key.c_str(), &out)->hasName(key.c_str())) << key;
    }
}
