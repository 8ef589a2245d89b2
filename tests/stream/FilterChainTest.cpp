/*
 * Checks how a stream dictionary is turned into a chain of decoders around a file stream, and
 * which parameters each decoder gets. Tables describe dictionaries as Value trees, which buildDict
 * and build turn into PdfObjects. applyFilters then wraps the file stream, messages on stderr are
 * captured, and the chain is restarted and read to the end. Compressed input is put together by
 * hand as a stored block, so no compressor is needed. The tests delete only the outermost stream,
 * never the file stream beneath it.
 */
#include "stream/FilterChain.h"
#include "base/Memory.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfObject.h"
#include "stream/FileStream.h"
#include "support/ByteFile.h"
#include "support/HexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Values for dictionaries built by hand: a name, an integer, a real, a
// boolean, or an array or dictionary of such values.
struct Value {
    // The type decides which field counts: text for a name, number for an integer, real or boolean
    // (0 or 1), items for an array or dictionary. The other fields keep null, 0 or empty.
    enum { name, integer, real, boolean, array, dictionary } type;
    const char* text;
    double number;
    // For a dictionary this is a flat list of key, value, key, value, where the keys are names. A
    // std::vector may have the unfinished Value as its element type since C++17.
    std::vector<Value> items;

    static Value Name(const char* t) { return {name, t, 0, {}}; }
    // A double holds a 32-bit integer exactly, so the cast back in build gives the same number.
    static Value Int(int v) { return {integer, nullptr, static_cast<double>(v), {}}; }
    static Value Real(double v) { return {real, nullptr, v, {}}; }
    static Value Bool(bool v) { return {boolean, nullptr, v ? 1.0 : 0.0, {}}; }
    static Value Array(std::vector<Value> v) { return {array, nullptr, 0, v}; }
    static Value Dict(std::vector<Value> keysAndValues) {
        return {dictionary, nullptr, 0, keysAndValues};
    }
};

// Declared ahead because build and buildDict call each other for nested values.
PdfObject* build(const Value& v, PdfObject* out);

PdfObject* buildDict(const std::vector<Value>& keysAndValues, PdfObject* out) {
    out->setNewDict();
    // Takes two entries at a time; the test on i + 1 drops a last key that has no value. With
    // three entries only the first pair is inserted.
    for (size_t i = 0; i + 1 < keysAndValues.size(); i += 2) {
        PdfObject value;
        // The key is inserted as a copy, not as the literal itself. build returns the object it
        // filled, so its result can be passed straight on.
        out->dictInsert(copyCString(keysAndValues[i].text), build(keysAndValues[i + 1], &value));
    }
    return out;
}

PdfObject* build(const Value& v, PdfObject* out) {
    switch (v.type) {
    case Value::name:
        return out->setName(v.text);
    case Value::integer:
        return out->setInt(static_cast<int>(v.number));
    case Value::real:
        return out->setReal(v.number);
    case Value::boolean:
        return out->setBool(v.number != 0);
    case Value::array:
        out->setNewArray();
        for (const Value& item : v.items) {
            PdfObject element;
            out->arrayAppend(build(item, &element));
        }
        return out;
    case Value::dictionary:
        return buildDict(v.items, out);
    }
    // Each named type has returned by now; this only gives a result for a type value outside the
    // enumeration.
    return out;
}
} // namespace

TEST(FilterChain, BuildsTheChainOrReportsWhyNot) {
    using V = Value;
    // A 'Filter' that is neither name nor array is reported and leaves the plain data readable. An
    // unknown name, or a non-name inside an array, is reported too, but adds a filter that
    // delivers nothing, and the entries after it are still handled. The short key 'F' is looked at
    // only when 'Filter' is missing: with both present, the bad integer under 'Filter' is what
    // gets reported.
    struct Row {
        const char* name;
        std::vector<Value> dict;
        const char* messages;
        const char* data; // what the chain delivers
        int filters;      // filters wrapped around the file stream
    } rows[] = {
        {"no filter", {}, "", "hello", 0},
        {"empty array", {V::Name("Filter"), V::Array({})}, "", "hello", 0},
        {"unknown name",
         {V::Name("Filter"), V::Name("JBIG2Decode")},
         "Error (3): Unknown filter 'JBIG2Decode'\n",
         "",
         1},
        {"abbreviated key",
         {V::Name("F"), V::Name("JBIG2Decode")},
         "Error (3): Unknown filter 'JBIG2Decode'\n",
         "",
         1},
        {"full key wins",
         {V::Name("Filter"), V::Int(5), V::Name("F"), V::Name("Foo")},
         "Error (3): Bad 'Filter' attribute in stream\n",
         "hello",
         0},
        {"names compare exactly",
         {V::Name("Filter"), V::Name("flatedecode")},
         "Error (3): Unknown filter 'flatedecode'\n",
         "",
         1},
        {"integer filter",
         {V::Name("Filter"), V::Int(5)},
         "Error (3): Bad 'Filter' attribute in stream\n",
         "hello",
         0},
        {"real filter",
         {V::Name("Filter"), V::Real(1.5)},
         "Error (3): Bad 'Filter' attribute in stream\n",
         "hello",
         0},
        {"array with a non-name",
         {V::Name("Filter"), V::Array({V::Name("Foo"), V::Int(5)})},
         "Error (3): Unknown filter 'Foo'\nError (3): Bad filter name\n",
         "",
         2},
        {"non-name first, rest still applied",
         {V::Name("Filter"), V::Array({V::Int(5), V::Name("Bar")})},
         "Error (3): Bad filter name\nError (3): Unknown filter 'Bar'\n",
         "",
         2},
        {"two unknown names",
         {V::Name("Filter"), V::Array({V::Name("A"), V::Name("B")})},
         "Error (3): Unknown filter 'A'\nError (3): Unknown filter 'B'\n",
         "",
         2},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes("abchello");
        PdfObject dict, forStream;
        buildDict(row.dict, &dict);
        // The stream gets a duplicate of its own, because dict is still needed for applyFilters
        // and is cleared separately at the end of the row.
        dict.duplicate(&forStream);
        // The region skips "abc" and holds "hello". Its start is the 3 in the expected messages,
        // as nothing has been read when they are written.
        FileStream* file = new FileStream(f, 3, 5, &forStream);
        testing::internal::CaptureStderr();
        Stream* chain = applyFilters(file, &dict);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.messages) << row.name;
        chain->restart();
        EXPECT_EQ(readAll(chain), row.data) << row.name;
        // Without filters the very same pointer must come back. Otherwise the outermost filter
        // must pass questions about source, dictionary and offset down to the file stream, through
        // two layers where the array has two entries.
        if (row.filters == 0) {
            EXPECT_EQ(chain, file) << row.name;
        } else {
            EXPECT_EQ(chain->getStreamKind(), StreamType::Other) << row.name;
            EXPECT_EQ(chain->getSourceStream(), file) << row.name;
            EXPECT_EQ(chain->getStreamDict(), file->getStreamDict()) << row.name;
            EXPECT_EQ(chain->getOffset(), file->getOffset()) << row.name;
        }
        delete chain;
        dict.clear();
        fclose(f);
    }
}

TEST(FilterChain, NullDictionaryLeavesTheStreamAlone) {
    FILE* f = fileWithBytes("raw");
    PdfObject again;
    again.setNull();
    FileStream* file = fileRegion(f, 0, -1);
    // An object that is no dictionary is accepted and adds no filter.
    EXPECT_EQ(applyFilters(file, &again), file);
    delete file;
    fclose(f);
}

TEST(FilterChain, UnknownFilterPositionIsTheBaseStreamOffset) {
    FILE* f = fileWithBytes("0123456789");
    PdfObject params;
    params.setNull();
    FileStream* file = fileRegion(f, 0, -1);
    file->restart();
    // Moves the stream's offset to 6. The file itself has been read further, all ten bytes in one
    // block, so the message must use the count of consumed bytes and not the file position.
    for (int i = 0; i < 6; ++i)
        file->getNextChar();
    testing::internal::CaptureStderr();
    Stream* chain = createFilter("Nope", file, &params, file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error (6): Unknown filter 'Nope'\n");
    EXPECT_EQ(chain->getStreamKind(), StreamType::Other);
    EXPECT_EQ(chain->getOffset(), 6);
    delete chain;
    fclose(f);
}

TEST(FilterChain, ParameterTableAndDefaults) {
    using V = Value;
    struct Row {
        const char* name;
        const char* filter;
        bool paramsIsDict;
        std::vector<Value> params;
        // The values stand in a fixed order, whatever the order in the dictionary: for Flate it is
        // Predictor, Columns, Colors, BitsPerComponent, so the row that gives all four backwards
        // still yields 2, 7, 3, 16. LZW adds EarlyChange as a fifth. Booleans come out as 0 or 1.
        // An entry of the wrong type, such as a real for Columns or an integer for BlackIs1,
        // leaves the default in place.
        std::vector<int> expected; // empty with count -1: not a filter name
        // 0 means a known filter without parameters, -1 a name that is not known. Short names such
        // as "Fl" count, but "fl" does not, since case matters.
        int count;
    } rows[] = {
        {"flate defaults", "FlateDecode", false, {}, {1, 1, 1, 8}, 4},
        {"flate abbreviated",
         "Fl",
         true,
         {V::Name("Predictor"), V::Int(12), V::Name("Columns"), V::Int(5)},
         {12, 5, 1, 8},
         4},
        {"real columns ignored",
         "FlateDecode",
         true,
         {V::Name("Columns"), V::Real(8.0)},
         {1, 1, 1, 8},
         4},
        {"all four",
         "FlateDecode",
         true,
         {V::Name("BitsPerComponent"), V::Int(16), V::Name("Colors"), V::Int(3), V::Name("Columns"),
          V::Int(7), V::Name("Predictor"), V::Int(2)},
         {2, 7, 3, 16},
         4},
        {"lzw defaults", "LZWDecode", false, {}, {1, 1, 1, 8, 1}, 5},
        {"lzw early change", "LZW", true, {V::Name("EarlyChange"), V::Int(0)}, {1, 1, 1, 8, 0}, 5},
        {"ccitt defaults", "CCITTFaxDecode", false, {}, {0, 0, 0, 1728, 0, 1, 0}, 7},
        {"ccitt given",
         "CCF",
         true,
         {V::Name("K"), V::Int(-1), V::Name("EndOfLine"), V::Bool(true),
          V::Name("EncodedByteAlign"), V::Bool(true), V::Name("Columns"), V::Int(2000),
          V::Name("Rows"), V::Int(40), V::Name("EndOfBlock"), V::Bool(false), V::Name("BlackIs1"),
          V::Bool(true)},
         {-1, 1, 1, 2000, 40, 0, 1},
         7},
        {"ccitt wrong types",
         "CCITTFaxDecode",
         true,
         {V::Name("K"), V::Bool(true), V::Name("BlackIs1"), V::Int(1), V::Name("Columns"),
          V::Real(100.0)},
         {0, 0, 0, 1728, 0, 1, 0},
         7},
        {"hex", "ASCIIHexDecode", false, {}, {}, 0},
        {"hex abbreviated", "AHx", false, {}, {}, 0},
        {"a85", "A85", false, {}, {}, 0},
        {"run length", "RL", false, {}, {}, 0},
        {"dct", "DCT", false, {}, {}, 0},
        {"unknown", "JBIG2Decode", false, {}, {}, -1},
        {"case matters", "fl", false, {}, {}, -1},
    };
    for (const Row& row : rows) {
        PdfObject params;
        if (row.paramsIsDict)
            buildDict(row.params, &params);
        else
            build(V::Array({V::Int(1)}), &params); // an array never counts
        int values[maxFilterParams];
        int count = readFilterParams(row.filter, &params, values);
        EXPECT_EQ(count, row.count) << row.name;
        // Only the first count values are compared. With -1 the end of the range would lie before
        // its start, and with 0 there is nothing to compare.
        if (count > 0) {
            EXPECT_EQ(std::vector<int>(values, values + count), row.expected) << row.name;
        }
        params.clear();
    }
}

namespace {
// A zlib stream of one stored deflate block holding data, checksum included.
std::string storedDeflate(const std::string& data) {
    // The two header bytes of zlib: deflate with a 32K window, then a byte that makes the pair a
    // multiple of 31, as the format demands (0x7801 is 30721, or 31 * 991).
    std::string out = "\x78\x01";
    out += '\x01'; // final block, stored
    // A stored block gives its length in 16 bits, so data may hold at most 65535 bytes. The length
    // goes low byte first, followed by its complement: 12 bytes give 0c 00 f3 ff.
    uint16_t length = static_cast<uint16_t>(data.size());
    out += static_cast<char>(length & 0xff);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xff);
    out += static_cast<char>((~length >> 8) & 0xff);
    out += data;
    // The Adler-32 checksum of the plain data: a sums the bytes from 1, b sums the values of a,
    // both modulo 65521. For the single byte 'a' (97) both end at 98.
    uint32_t a = 1, b = 0;
    // unsigned char keeps bytes from 0x80 up positive; as a signed char they would be subtracted
    // from the sum.
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = (b << 16) | a;
    // The checksum is written high byte first, the opposite of the block length above.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((adler >> shift) & 0xff);
    return out;
}
} // namespace

TEST(FilterChain, ParametersFollowTheFilterEntry) {
    using V = Value;
    // Two rows of five bytes, each behind the tag of the "none" row filter: with
    // the predictor the tags go, without it they stay.
    const std::string rows5 = std::string("\0abcde\0fghij", 12);
    const std::string predicted = "abcdefghij";
    // With the default of one 8-bit colour, five columns make rows of five bytes, or six with the
    // tag, so the 12 bytes are two rows.
    const V png = V::Dict({V::Name("Predictor"), V::Int(12), V::Name("Columns"), V::Int(5)});
    struct Row {
        const char* name;
        // Parameters count only when their shape matches that of the filter entry: a dictionary
        // for a single name, an array for an array. A mismatch brings no message, just the
        // defaults, so the tags stay in the data. An empty 'DecodeParms' is enough to hide 'DP'.
        std::vector<Value> dict;
        std::string data;
    } rows[] = {
        {"name with dictionary",
         {V::Name("Filter"), V::Name("FlateDecode"), V::Name("DecodeParms"), png},
         predicted},
        {"name with array: defaults",
         {V::Name("Filter"), V::Name("FlateDecode"), V::Name("DecodeParms"), V::Array({png})},
         rows5},
        {"abbreviations", {V::Name("F"), V::Name("Fl"), V::Name("DP"), png}, predicted},
        {"DP only when DecodeParms is missing",
         {V::Name("Filter"), V::Name("FlateDecode"), V::Name("DecodeParms"), V::Dict({}),
          V::Name("DP"), png},
         rows5},
        {"array with array",
         {V::Name("Filter"), V::Array({V::Name("FlateDecode")}), V::Name("DecodeParms"),
          V::Array({png})},
         predicted},
        {"array with dictionary: none",
         {V::Name("Filter"), V::Array({V::Name("FlateDecode")}), V::Name("DecodeParms"), png},
         rows5},
        {"no parameters", {V::Name("Filter"), V::Name("FlateDecode")}, rows5},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes(storedDeflate(rows5));
        PdfObject dict, forStream;
        buildDict(row.dict, &dict);
        dict.duplicate(&forStream);
        FileStream* file = new FileStream(f, 0, -1, &forStream);
        testing::internal::CaptureStderr();
        Stream* chain = applyFilters(file, &dict);
        chain->restart();
        EXPECT_EQ(readAll(chain), row.data) << row.name;
        // The capture runs until the data has been read, so it would also hold messages written
        // while decoding, not just those from building the chain.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << row.name;
        EXPECT_EQ(chain->getStreamKind(), StreamType::Flate) << row.name;
        delete chain;
        dict.clear();
        fclose(f);
    }
}

TEST(FilterChain, LongFilterArraysStopAtThirtyTwo) {
    struct Row {
        const char* name;
        int names;
        // Each name up to the limit gives one message and one filter. The names after it are
        // dropped with a single further message, so 5000 names report exactly what 33 do.
        int unknownMessages;
        bool tooMany;
    } rows[] = {
        {"thirty-two", 32, 32, false},
        {"thirty-three", 33, 32, true},
        {"five thousand", 5000, 32, true},
    };
    for (const Row& row : rows) {
        FILE* f = fileWithBytes("abchello");
        PdfObject dict, forStream;
        buildDict(
            {Value::Name("Filter"), Value::Array(std::vector<Value>(row.names, Value::Name("X")))},
            &dict);
        dict.duplicate(&forStream);
        FileStream* file = new FileStream(f, 3, 5, &forStream);
        testing::internal::CaptureStderr();
        Stream* chain = applyFilters(file, &dict);
        std::string messages = testing::internal::GetCapturedStderr();
        std::string expected;
        for (int i = 0; i < row.unknownMessages; ++i)
            expected += "Error (3): Unknown filter 'X'\n";
        if (row.tooMany)
            expected += "Error (3): Too many filters in stream\n";
        EXPECT_EQ(messages, expected) << row.name;
        // The chain stays usable after the limit is hit: it can be restarted and read, and it
        // still finds the file stream beneath all 32 filters.
        chain->restart();
        EXPECT_EQ(readAll(chain), "") << row.name;
        EXPECT_EQ(chain->getSourceStream(), file) << row.name;
        delete chain;
        dict.clear();
        fclose(f);
    }
}

// The parameters of a chain go by position: hex text first, with none (any
// entry that is not a dictionary), then Flate with the predictor of the
// second entry.
TEST(FilterChain, EachFilterOfAChainTakesTheParametersAtItsPlace) {
    using V = Value;
    const std::string deflated = storedDeflate(std::string("\0abcde\0fghij", 12));
    // The ">" ends the hex text, so the first decoder stops there and Flate sees just the zlib
    // bytes.
    FILE* f = fileWithBytes(
        toHex(reinterpret_cast<const uint8_t*>(deflated.data()), deflated.size()) + ">");
    PdfObject dict, forStream;
    // The first name is the filter applied first, next to the file. If Flate took the first
    // parameter entry instead of the second, it would fall back to the defaults and deliver 12
    // bytes with the tags instead of the ten letters.
    buildDict({V::Name("Filter"), V::Array({V::Name("ASCIIHexDecode"), V::Name("FlateDecode")}),
               V::Name("DecodeParms"),
               V::Array({V::Name("Null"), V::Dict({V::Name("Predictor"), V::Int(12),
                                                   V::Name("Columns"), V::Int(5)})})},
              &dict);
    dict.duplicate(&forStream);
    Stream* chain = applyFilters(new FileStream(f, 0, -1, &forStream), &dict);
    chain->restart();
    EXPECT_EQ(readAll(chain), "abcdefghij");
    // The last name of the array is the outermost filter, so the chain answers with the kind of
    // that one.
    EXPECT_EQ(chain->getStreamKind(), StreamType::Flate);
    delete chain;
    fclose(f);
}
