/*
 * Checks the byte string, the allocation helpers and the growable array by what a caller can
 * observe: contents, lengths, capacities and buffer addresses. The capacity rule is pinned as a
 * table, and two append tests then arrive at the same steps byte by byte, so a change to the rule
 * has to be carried into all three. Later tests fix the behaviour on self-insertion, moves and
 * zero sizes.
 */
#include "base/ByteString.h"
#include "base/GVector.h"
#include "base/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

TEST(ByteString, CapacityRule) {
    // Capacity includes the terminating zero: 7 bytes fit in 8, while 8 bytes need 9 and so take
    // 16.
    struct Row {
        int length;
        int capacity;
    } rows[] = {{0, 8}, {7, 8}, {8, 16}, {15, 16}, {16, 24}, {247, 248}, {248, 256},
                {255, 256}, {256, 512}, {511, 512}, {512, 768},
                // Long strings double instead of growing by 256, so that
                // building one a byte at a time stays linear.
                {65534, 65536}, {65535, 65536}, {65536, 131072}, {131071, 131072},
                {131072, 262144}, {16777216, 33554432}};
    for (const Row& row : rows)
        EXPECT_EQ(ByteString::capacityFor(row.length), row.capacity) << "length " << row.length;
}

TEST(ByteString, AppendReallocatesOnlyWhenCapacityChanges) {
    ByteString s;
    std::vector<int> reallocatedAt;
    for (int i = 0; i < 1100; ++i) {
        const char* before = s.cString();
        s.append('x');
        if (s.cString() != before)
            reallocatedAt.push_back(s.getLength());
    }
    // Length 248 needs 249 bytes and takes 256, which lasts up to length 255, so 248 and 256 both
    // reallocate. From there the step is 256.
    std::vector<int> expected;
    for (int n = 8; n <= 248; n += 8)
        expected.push_back(n);
    for (int n = 256; n < 1100; n += 256)
        expected.push_back(n);
    EXPECT_EQ(reallocatedAt, expected);
}

TEST(ByteString, LongStringsReallocateLogarithmically) {
    ByteString s;
    int reallocations = 0;
    // The last append reaches exactly 4194304 bytes, where the seventh doubling falls; one append
    // fewer would count six.
    for (int i = 0; i < (1 << 22); ++i) {
        const char* before = s.cString();
        s.append('x');
        if (s.cString() != before)
            ++reallocations;
    }
    // 31 steps of 8 below 256, 255 steps of 256 up to 64 KiB, then one per
    // doubling up to 4 MiB.
    EXPECT_EQ(reallocations, 31 + 255 + 7);
}

TEST(ByteString, EmbeddedZeroBytes) {
    ByteString s("a\0b", 3);
    EXPECT_EQ(s.getLength(), 3);
    EXPECT_EQ(strlen(s.cString()), 1u);
    EXPECT_EQ(s.byteAt(2), 'b');
    std::unique_ptr<ByteString> copy(s.copy());
    EXPECT_EQ(copy->getLength(), 3);
    // Comparing four bytes covers the copy's terminator as well.
    EXPECT_EQ(memcmp(copy->cString(), "a\0b", 4), 0);
}

TEST(ByteString, EraseAndInsert) {
    ByteString s("hello");
    // A count of zero or less erases nothing.
    s.erase(1, 0)->erase(1, -3);
    EXPECT_STREQ(s.cString(), "hello");
    s.insert(0, '[')->insert(6, "]")->insert(3, "--", 2);
    EXPECT_STREQ(s.cString(), "[he--llo]");
    const char* buffer = s.cString();
    // By the capacity rule nine bytes take 16 and none take 8, yet emptying the string must leave
    // its buffer in place.
    s.erase(0, s.getLength());
    EXPECT_EQ(s.getLength(), 0);
    EXPECT_EQ(s.cString(), buffer);
    EXPECT_STREQ(s.cString(), "");
}

TEST(ByteString, AppendAndInsertOfItself) {
    ByteString s("abcdefg"); // 7 bytes: the next append replaces the buffer
    s.append(&s);
    EXPECT_STREQ(s.cString(), "abcdefgabcdefg");
    // The source "cde" lies behind the insertion point, so opening the gap shifts it. The bytes
    // inserted must be those that stood there before the shift.
    s.insert(1, s.cString() + 2, 3); // within the same buffer, no growth
    EXPECT_STREQ(s.cString(), "acdebcdefgabcdefg");
    s.insert(0, &s); // growth past 24 bytes
    EXPECT_STREQ(s.cString(), "acdebcdefgabcdefgacdebcdefgabcdefg");
}

TEST(ByteString, CaseChangesOnlyAsciiLetters) {
    // Byte 0xE9 is a letter in Latin-1, so a conversion that followed such a character set would
    // change it.
    ByteString s("aZ9.\xe9q");
    s.toUpperCase();
    EXPECT_STREQ(s.cString(), "AZ9.\xe9Q");
    s.toLowerCase();
    EXPECT_STREQ(s.cString(), "az9.\xe9q");
}

TEST(ByteString, DecimalText) {
    // The lowest int is in the table because its magnitude does not fit in an int: negating it
    // first would overflow.
    struct Row {
        int n;
        const char* text;
    } rows[] = {{0, "0"}, {1205, "1205"}, {-15, "-15"}, {7, "7"},
                {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const Row& row : rows) {
        std::unique_ptr<ByteString> text(ByteString::decimalText(row.n));
        EXPECT_STREQ(text->cString(), row.text);
    }
}

TEST(ByteString, Compare) {
    ByteString a("abc"), b("abd");
    EXPECT_EQ(a.compare("abc"), 0);
    EXPECT_LT(a.compare(&b), 0);
    EXPECT_GT(b.compare(&a), 0);
}

TEST(Memory, ZeroSizes) {
    EXPECT_EQ(checkedAlloc(0), nullptr);
    void* p = checkedAlloc(16);
    ASSERT_NE(p, nullptr);
    // Resizing to zero gives p up, so it is not freed again below.
    EXPECT_EQ(checkedRealloc(p, 0), nullptr);
    checkedFree(nullptr);
    char* copy = copyCString("abc");
    EXPECT_STREQ(copy, "abc");
    checkedFree(copy);
}

namespace {
int destroyed = 0;
// Counts destructions, temporaries and elements dropped during growth included.
struct Counted {
    int value = 0;
    ~Counted() { ++destroyed; }
};
} // namespace

TEST(GVector, GrowthAndDestruction) {
    destroyed = 0;
    {
        GVector<Counted> v;
        EXPECT_EQ(v.size(), 0);
        EXPECT_EQ(v.getCapacity(), 0);
        std::vector<int> capacities;
        for (int i = 0; i < 5; ++i) {
            Counted c;
            c.value = i;
            v.push(c);
            capacities.push_back(v.getCapacity());
        }
        EXPECT_EQ(capacities, (std::vector<int>{2, 2, 4, 4, 8}));
        EXPECT_EQ(v.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(v[i].value, i);
        // Reset here so that only the destruction of v is counted. The result is 8, not 5, because
        // all slots of the capacity hold constructed elements, used or not.
        destroyed = 0;
    }
    EXPECT_EQ(destroyed, 8);
}

TEST(ByteString, MovingHandsTheBufferOverAndLeavesAnEmptyString) {
    ByteString source("a\0bc", 4);
    const char* buffer = source.cString();
    ByteString moved(std::move(source));
    EXPECT_EQ(moved.cString(), buffer);
    EXPECT_EQ(moved.getLength(), 4);
    EXPECT_EQ(source.getLength(), 0);
    EXPECT_STREQ(source.cString(), "");
    source.append("still usable");
    EXPECT_EQ(source.compare("still usable"), 0);

    ByteString target("old");
    target = std::move(moved);
    EXPECT_EQ(target.cString(), buffer);
    EXPECT_EQ(moved.getLength(), 0);
    EXPECT_STREQ(moved.cString(), "");
    // Through the reference this is a self-move, which must keep the contents rather than empty
    // them.
    ByteString& alias = target;
    target = std::move(alias);
    EXPECT_EQ(target.getLength(), 4);
}

// Elements that can only move survive every growth in order.
TEST(GVector, MovesElementsThroughGrowth) {
    GVector<ByteString> v;
    for (int i = 0; i < 9; ++i) {
        std::unique_ptr<ByteString> digits(ByteString::decimalText(i));
        v.push(std::move(*digits));
        // An emptied source shows that push moved the string instead of copying it.
        EXPECT_EQ(digits->getLength(), 0);
    }
    ASSERT_EQ(v.size(), 9);
    EXPECT_EQ(v.getCapacity(), 16);
    for (int i = 0; i < 9; ++i) {
        std::unique_ptr<ByteString> digits(ByteString::decimalText(i));
        EXPECT_EQ(v[i].compare(digits.get()), 0) << i;
    }
}
