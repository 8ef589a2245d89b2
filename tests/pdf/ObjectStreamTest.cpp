// Object streams decoded from stream objects of a classic file: their
// members found by index and by number, the lies of their headers, and the
// cache that keeps them within a budget.
#include "pdf/ObjectStream.h"
#include "pdf/XrefTable.h"
#include "support/ObjectText.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// "<< /Type /ObjStm ... >>" and its data as object 1 of a classic file.
std::string objectStreamObject(const std::string& header, const std::string& data) {
    // /Length counts the data alone; the newline before endstream is not part of it. Offsets in
    // the tests can therefore be counted directly in the data string.
    return "<< /Type /ObjStm " + header + " /Length " + std::to_string(data.size()) +
           " >>\nstream\n" + data + "\nendstream";
}

// A refused stream leaves the pointer null, and messages then says why.
struct Decoded {
    std::unique_ptr<ObjectStream> stream;
    std::string messages;
};

// Decoded as the object stream of number num.
Decoded decode(const std::string& header, const std::string& data, int num = 1) {
    // The table and the loaded object end with this function, so the returned stream has to stand
    // on its own.
    OpenedTable t(classicFile({objectStreamObject(header, data)}));
    PdfObject obj;
    testing::internal::CaptureStderr();
    t.table->loadObject(1, 0, &obj);
    Decoded d;
    // The object loaded is always number 1. The num passed here only sets the number the stream
    // goes by, which lets the cache tests make several streams from the same data.
    d.stream.reset(ObjectStream::decode(num, &obj));
    d.messages = testing::internal::GetCapturedStderr();
    return d;
}

// Tells a member that is not found from one that holds a value, whatever its type.
std::string member(const ObjectStream& os, int num, int index) {
    PdfObject out;
    if (!os.readObject(num, index, &out))
        return "absent";
    return objectText(out);
}

// Members 10, 11 and 12 (twice: the first one counts).
const char threeMembers[] = "10 0 11 3 12 8 12 16\n42 /Two (three) (again)";
// The pairs of number and offset with their newline take 21 bytes, and offsets count from there:
// 42 at 0, /Two at 3, (three) at 8 and (again) at 16.
const char threeHeader[] = "/N 4 /First 21";

TEST(ObjectStream, MembersByIndexAndByNumber) {
    Decoded d = decode(threeHeader, threeMembers);
    ASSERT_TRUE(d.stream);
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.stream->memberCount(), 4);
    // The index is a hint that counts if the member there has the right number. Otherwise the
    // number is searched for and its first member taken, so 12 gives "three" without an index and
    // "again" with index 3.
    struct Row {
        const char* name;
        int num, index;
        const char* expected;
    } rows[] = {
        {"at its index", 11, 1, "name:Two"},
        {"at a wrong index", 11, 0, "name:Two"},
        {"index beyond the members", 10, 99, "int:42"},
        {"no index", 12, -1, "str:three"},
        {"the second of a number by its index", 12, 3, "str:again"},
        {"not a member", 13, 0, "absent"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(member(*d.stream, row.num, row.index), row.expected) << row.name;
}

TEST(ObjectStream, LyingHeaders) {
    // /N is only an upper limit: 1000 is cut to the four pairs that are there, and 2 leaves the
    // last two unread. A missing or impossible /First, or a negative /N, refuses the whole stream.
    struct Row {
        const char* name;
        std::string header;
        int members; // -1: refused
    } rows[] = {
        {"N beyond the pairs", "/N 1000 /First 21", 4},
        {"N short of the pairs", "/N 2 /First 21", 2},
        {"First beyond the data", "/N 4 /First 9999", -1},
        {"negative N", "/N -1 /First 21", -1},
        {"no First", "/N 4", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Decoded d = decode(row.header, threeMembers);
        if (row.members < 0) {
            EXPECT_FALSE(d.stream);
            EXPECT_EQ(d.messages, "Error: Bad 'N' or 'First' in object stream 1\n");
        } else {
            ASSERT_TRUE(d.stream);
            EXPECT_EQ(d.stream->memberCount(), row.members);
        }
    }
}

TEST(ObjectStream, OffsetsOutsideTheDataDropTheirMembers) {
    // The header takes 18 bytes, so 999 lies past the end and -4 would point back into the header.
    // Those two members are dropped and the one at offset 0 stays.
    Decoded d = decode("/N 3 /First 18", "10 0 11 999 12 -4 42 /Two (three)");
    ASSERT_TRUE(d.stream);
    EXPECT_EQ(d.stream->memberCount(), 1);
    EXPECT_EQ(member(*d.stream, 10, 0), "int:42");
    EXPECT_EQ(member(*d.stream, 11, 1), "absent");
}

TEST(ObjectStreamCache, DropsTheStreamUsedLongestAgoBeyondItsBudget) {
    // Decoded first to learn its size; the streams after it have the same content, so the budget
    // can be given in whole streams.
    Decoded one = decode(threeHeader, threeMembers, 1);
    ASSERT_TRUE(one.stream);
    // Room for two streams.
    ObjectStreamCache cache(2 * one.stream->byteSize());
    // The cache takes over the pointer, hence release().
    cache.add(one.stream.release());
    cache.add(decode(threeHeader, threeMembers, 2).stream.release());
    // Finding a stream also counts as using it. Stream 2 is now the one unused longest, so adding
    // 3 drops 2 and not 1.
    EXPECT_TRUE(cache.find(1));
    cache.add(decode(threeHeader, threeMembers, 3).stream.release());
    EXPECT_TRUE(cache.find(1));
    EXPECT_FALSE(cache.find(2));
    EXPECT_TRUE(cache.find(3));
    // The same number again replaces the stream it had.
    ObjectStream* again = decode(threeHeader, threeMembers, 3).stream.release();
    cache.add(again);
    EXPECT_EQ(cache.find(3), again);
    EXPECT_TRUE(cache.find(1));
    // Every stream added counts, including those dropped or replaced since.
    EXPECT_EQ(cache.decodeCount(), 4);
}

TEST(ObjectStreamCache, DecodingStopsBeyondFourBudgetsOfWork) {
    Decoded one = decode(threeHeader, threeMembers, 1);
    ASSERT_TRUE(one.stream);
    // Room for one stream; two streams asked for in turn are decoded again
    // and again, up to four budgets in all.
    ObjectStreamCache cache(one.stream->byteSize());
    cache.add(one.stream.release());
    std::vector<std::unique_ptr<ObjectStream>> decodings;
    // All are decoded beforehand, because decode() captures stderr itself and two captures cannot
    // run at once.
    for (int request = 0; request < 20; ++request)
        decodings.push_back(std::move(decode(threeHeader, threeMembers, 1 + request % 2).stream));
    testing::internal::CaptureStderr();
    int decodes = 1;
    for (int request = 0; request < 20; ++request) {
        int num = 1 + request % 2;
        // Request 0 finds stream 1. Requests 1 to 4 each miss, since the other stream has just
        // taken the only place, and add one decoding. From request 5 on stream 2 is refused, while
        // stream 1 is still found.
        if (cache.find(num) || !cache.mayDecode())
            continue;
        cache.add(decodings[request].release());
        ++decodes;
    }
    // Several requests are refused, yet the message comes once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Object streams decoded too often: no more are decoded\n");
    EXPECT_EQ(decodes, 5);
    EXPECT_EQ(cache.decodeCount(), 5);
}

TEST(ObjectStreamCache, RemembersFailures) {
    ObjectStreamCache cache(1 << 20);
    // Only the number is noted; no stream is needed to remember a failure.
    cache.noteFailure(7);
    EXPECT_TRUE(cache.hasFailed(7));
    EXPECT_FALSE(cache.hasFailed(1));
}

} // namespace
