#include "fonts/ToUnicodeMap.h"

#include "base/ErrorReport.h"
#include "fonts/CMapParser.h"
#include "fonts/MapEntryBudget.h"

#include <algorithm>

namespace {

bool isHighSurrogate(unsigned u) {
    return u >= 0xd800 && u <= 0xdbff;
}

bool isLowSurrogate(unsigned u) {
    return u >= 0xdc00 && u <= 0xdfff;
}

} // namespace

// UTF-16BE: a unit is two bytes, high byte first; a high surrogate
// (D800-DBFF) followed by a low one (DC00-DFFF) is one character beyond
// FFFF. A lone byte at the end is dropped.
int decodeUtf16(const unsigned char* s, int n, unsigned* chars, int max) {
    int count = 0;
    for (int i = 0; i + 1 < n && count < max; i += 2) {
        unsigned unit = s[i] << 8 | s[i + 1];
        if (isHighSurrogate(unit) && i + 3 < n) {
            unsigned next = s[i + 2] << 8 | s[i + 3];
            if (isLowSurrogate(next)) {
                chars[count++] = 0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00);
                i += 2;
                continue;
            }
        }
        chars[count++] = unit;
    }
    return count;
}

ToUnicodeMap::~ToUnicodeMap() {
    MapEntryBudget::giveBack(entries.size());
}

ToUnicodeMap* ToUnicodeMap::fromStream(PdfObject* stream) {
    ToUnicodeMap* map = new ToUnicodeMap();
    if (!stream->isStream())
        return map;
    CMapParser parser(stream);
    CMapEntry entry;
    bool bad = false;
    while (parser.next(&entry)) {
        if (map->entries.size() >= maxEntries || !MapEntryBudget::take()) {
            reportError(-1, "Too many entries in ToUnicode map; the rest is ignored");
            break;
        }
        int length = entry.low.getLength();
        int destination = entry.destination.getLength();
        bool codeOk = length >= 1 && length <= 4;
        bool destinationOk = destination == 1 || (destination >= 2 && destination % 2 == 0);
        if (entry.kind == CMapEntry::bfChar) {
            if (codeOk && destinationOk) {
                unsigned code = CMapParser::codeValue(&entry.low);
                map->add(code, code, &entry.destination, false);
            } else {
                bad = true;
                MapEntryBudget::giveBack(1);
            }
        } else if (entry.kind == CMapEntry::bfRange) {
            unsigned low = CMapParser::codeValue(&entry.low);
            unsigned high = CMapParser::codeValue(&entry.high);
            if (codeOk && entry.high.getLength() == length && low <= high && destinationOk) {
                map->add(low, high, &entry.destination, true);
            } else {
                bad = true;
                MapEntryBudget::giveBack(1);
            }
        } else {
            MapEntryBudget::giveBack(1);
        }
    }
    if (bad || parser.sawBadEntry())
        reportError(-1, "Bad entry in ToUnicode map");
    map->index.build();
    return map;
}

// A destination longer than the limit keeps its first units.
void ToUnicodeMap::add(unsigned first, unsigned last, const ByteString* destination, bool counts) {
    Entry entry;
    entry.first = first;
    entry.last = last;
    entry.offset = pool.getLength();
    entry.length = std::min(destination->getLength(), static_cast<int>(maxDestination));
    entry.counts = counts && first != last;
    pool.append(destination->cString(), entry.length);
    entries.push(entry);
    index.add(first, last);
}

int ToUnicodeMap::lookup(unsigned code, unsigned* chars, int max) const {
    int at = index.find(code);
    const Entry* found = at >= 0 ? &entries[at] : nullptr;
    if (!found || max < 1)
        return 0;
    const unsigned char* bytes =
        reinterpret_cast<const unsigned char*>(pool.cString()) + found->offset;
    int n = found->length;
    int count = 1;
    if (n == 1)
        chars[0] = bytes[0];
    else
        count = decodeUtf16(bytes, n, chars, max);
    if (!found->counts || count == 0)
        return count;
    // The last character counts up from the low code, a character beyond
    // FFFF (a surrogate pair) as one: the pair's low half carries into its
    // high half. A code whose character would leave the range of its
    // form (a byte, one unit, a pair) has no text.
    unsigned step = code - found->first;
    unsigned last = chars[count - 1];
    unsigned limit = n == 1 ? 0xffu : last > 0xffff ? 0x10ffffu : 0xffffu;
    if (step > limit - last)
        return 0;
    chars[count - 1] = last + step;
    return count;
}
