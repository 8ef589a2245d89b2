#include "pdf/ObjectStream.h"

#include "base/ErrorReport.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfLexer.h"
#include "pdf/PdfParser.h"
#include "stream/MemoryStream.h"
#include "stream/Stream.h"

#include <algorithm>
#include <cstring>

namespace {

PdfParser* parserOver(const uint8_t* bytes, int64_t length) {
    return new PdfParser(new PdfLexer(new MemoryStream(bytes, length)));
}

} // namespace

ObjectStream* ObjectStream::decode(int num, PdfObject* stream) {
    if (!stream->isTypedStream("ObjStm")) {
        reportError(-1, "Object %d is not an object stream", num);
        return nullptr;
    }
    int count = stream->streamGetDict()->intValue("N", -1);
    int first = stream->streamGetDict()->intValue("First", -1);
    if (count < 0 || first < 0) {
        reportError(-1, "Bad 'N' or 'First' in object stream %d", num);
        return nullptr;
    }
    PdfObject extends;
    stream->streamGetDict()->rawValue("Extends", &extends);
    ObjectStream* os = new ObjectStream();
    os->streamNumber = num;
    os->extendsNum = extends.isRef() && extends.refNumber() != num ? extends.refNumber() : -1;

    // The data grows by doubling up to the cap; what lies beyond is not read.
    int64_t capacity = 4096;
    os->data = new uint8_t[capacity];
    stream->streamRestart();
    Stream* s = stream->streamValue();
    for (;;) {
        if (os->length == capacity) {
            if (capacity >= maxDataSize) {
                reportError(-1, "Object stream %d too large", num);
                break;
            }
            uint8_t* grown = new uint8_t[capacity * 2];
            memcpy(grown, os->data, static_cast<size_t>(os->length));
            delete[] os->data;
            os->data = grown;
            capacity *= 2;
        }
        int room = static_cast<int>(std::min<int64_t>(capacity - os->length, 1 << 20));
        int got = s->read(os->data + os->length, room);
        os->length += got;
        if (got < room)
            break;
    }
    if (!os->readHeader(count, first)) {
        reportError(-1, "Bad 'N' or 'First' in object stream %d", num);
        delete os;
        return nullptr;
    }
    return os;
}

ObjectStream::~ObjectStream() {
    delete[] data;
}

// N pairs of integers before First. A header that ends early keeps the
// pairs it has; offsets that point outside the data drop their objects.
bool ObjectStream::readHeader(int count, int64_t first) {
    if (first > length)
        return false;
    PdfParser* parser = parserOver(data, first);
    for (int i = 0; i < count; ++i) {
        PdfObject number, offset;
        parser->readObject(&number);
        parser->readObject(&offset);
        bool pair = number.isInt() && offset.isInt();
        int objNum = pair ? number.intValue() : 0;
        int64_t relative = pair ? offset.intValue() : 0;
        if (!pair)
            break;
        int64_t at = first + relative;
        if (objNum < 0 || relative < 0 || at >= length)
            continue;
        objects.push_back(Member{objNum, at, length});
    }
    delete parser;
    // A wrong index finds its object through the number (the first member of
    // that number, as a search in order would), in constant time: a stream
    // of many members whose indices all lie must not cost a scan for each.
    for (size_t i = 0; i < objects.size(); ++i)
        firstMemberOf.emplace(objects[i].number, static_cast<int>(i));
    // Each object runs to the start of the one that follows it in the data.
    std::vector<int64_t> starts;
    for (const Member& m : objects)
        starts.push_back(m.start);
    std::sort(starts.begin(), starts.end());
    for (Member& m : objects) {
        auto after = std::upper_bound(starts.begin(), starts.end(), m.start);
        m.end = after == starts.end() ? length : *after;
    }
    return true;
}

bool ObjectStream::readObject(int objNum, int index, PdfObject* out) const {
    const Member* found = nullptr;
    if (index >= 0 && index < static_cast<int>(objects.size()) && objects[index].number == objNum)
        found = &objects[index];
    if (!found) {
        auto at = firstMemberOf.find(objNum);
        if (at != firstMemberOf.end())
            found = &objects[at->second];
    }
    if (!found)
        return false;
    PdfParser* parser = parserOver(data + found->start, found->end - found->start);
    parser->readObject(out);
    delete parser;
    return true;
}

// ---------------------------------------------------------------------------

ObjectStreamCache::~ObjectStreamCache() {
    for (auto& entry : slots)
        delete entry.second.stream;
}

ObjectStream* ObjectStreamCache::find(int num) {
    auto it = slots.find(num);
    if (it == slots.end())
        return nullptr;
    it->second.lastUse = ++clock;
    return it->second.stream;
}

bool ObjectStreamCache::mayDecode() {
    const int64_t budgetsOfWork = 4;
    if (!spent && decoded > budgetsOfWork * budget) {
        spent = true;
        reportError(-1, "Object streams decoded too often: no more are decoded");
    }
    return !spent;
}

// Dropping is rare (the budget is far above real documents), so the oldest
// stream is found by a plain scan.
void ObjectStreamCache::add(ObjectStream* stream) {
    ++decodes;
    decoded += stream->byteSize();
    // A stream decoded again replaces the one of its number first, so that
    // the budget does not count it twice.
    auto previous = slots.find(stream->number());
    if (previous != slots.end()) {
        used -= previous->second.stream->byteSize();
        delete previous->second.stream;
        slots.erase(previous);
    }
    used += stream->byteSize();
    while (used > budget && !slots.empty()) {
        auto oldest = slots.begin();
        for (auto it = slots.begin(); it != slots.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        used -= oldest->second.stream->byteSize();
        delete oldest->second.stream;
        slots.erase(oldest);
    }
    slots[stream->number()] = Slot{stream, ++clock};
}
