// An ObjectStream is a decoded object stream (Type ObjStm): N objects, each
// stored as its bare value, behind a header of N pairs "object-number
// offset" and First, the offset of the first object. The stream is decoded
// whole, once, and its objects are parsed from it when asked for; the
// stream holds its decoded bytes. No object inside it may be a stream.
//
// ObjectStreamCache keeps the decoded streams of a document by object
// number, within a byte budget: beyond it the streams used longest ago are
// dropped (and decoded again if asked for later, up to a limit of work). The
// cache owns its streams.
#pragma once

#include "pdf/PdfObject.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ObjectStream {
public:
    // Decodes the loaded stream object of number num; null, with a message,
    // when it is not an object stream or its N and First do not hold.
    static ObjectStream* decode(int num, PdfObject* stream);
    ~ObjectStream();

    ObjectStream(const ObjectStream&) = delete;
    ObjectStream& operator=(const ObjectStream&) = delete;

    int number() const { return streamNumber; }
    // The object stream this one extends, or -1.
    int extendsNumber() const { return extendsNum; }
    int64_t byteSize() const { return length + static_cast<int64_t>(objects.size()) * 48; }
    int memberCount() const { return static_cast<int>(objects.size()); }
    int memberNumber(int i) const { return objects[i].number; }

    // Object objNum, expected as the index-th object; looked for among all
    // when the index does not hold it. False when the stream does not hold
    // it (out is then untouched).
    bool readObject(int objNum, int index, PdfObject* out) const;

    // Decoded data above this size is cut off: far above real documents.
    static const int64_t maxDataSize = INT64_C(1) << 26;

private:
    ObjectStream() = default;
    bool readHeader(int count, int64_t first);

    struct Member {
        int number;
        int64_t start; // in data
        int64_t end;   // where the next object (or the data) begins
    };

    int streamNumber = -1;
    int extendsNum = -1;
    uint8_t* data = nullptr;
    int64_t length = 0;
    std::vector<Member> objects;
    std::unordered_map<int, int> firstMemberOf; // object number to index in objects
};

class ObjectStreamCache {
public:
    explicit ObjectStreamCache(int64_t budgetBytes) : budget(budgetBytes) {}
    ~ObjectStreamCache();

    ObjectStreamCache(const ObjectStreamCache&) = delete;
    ObjectStreamCache& operator=(const ObjectStreamCache&) = delete;

    // The cached stream of that number, or null.
    ObjectStream* find(int num);
    // Takes over stream; may drop others (never this one) to stay in budget.
    void add(ObjectStream* stream);

    // A stream that could not be decoded is not tried again.
    void noteFailure(int num) { failures.insert(num); }
    bool hasFailed(int num) const { return failures.count(num) != 0; }

    // Whether another stream may be decoded. The bytes decoded in a run stay
    // within a few budgets, so that objects asked for in turn from more
    // streams than the cache holds cannot make each request decode a stream
    // again, without end. Says so once, when the answer turns to no.
    bool mayDecode();

    // How often a stream was decoded, for tests and benches.
    int decodeCount() const { return decodes; }

private:
    struct Slot {
        ObjectStream* stream;
        uint64_t lastUse;
    };
    std::unordered_map<int, Slot> slots;
    std::unordered_set<int> failures;
    int64_t budget;
    int64_t used = 0;
    int64_t decoded = 0; // the byte sizes of all the streams added
    bool spent = false;
    uint64_t clock = 0;
    int decodes = 0;
};
