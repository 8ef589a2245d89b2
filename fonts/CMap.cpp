/*
 * Collects codespace and CID ranges from a CMap stream, then splits strings into codes and looks
 * up their CIDs. A used CMap is read before the stream's own entries, so the stream's own ranges
 * come later and win where they overlap. The ranges and the index grow in step, which lets a
 * position found in the index select the range. The index must be built once after the last
 * addition and before the first lookup.
 */
#include "fonts/CMap.h"

#include "base/ErrorReport.h"
#include "fonts/CMapParser.h"
#include "fonts/MapEntryBudget.h"
#include "pdf/PdfDict.h"

#include <algorithm>
#include <cstring>

namespace {

// The index key of a code: its length in front of its value, so that codes
// of different lengths never meet.
uint64_t codeKey(int length, unsigned code) {
    // One-byte 0x41 becomes 0x100000041 and two-byte 0x0041 becomes 0x200000041. The cast has to
    // come before the shift, which would not fit a 32-bit int.
    return static_cast<uint64_t>(length) << 32 | code;
}

} // namespace

CMap::~CMap() {
    // This sum equals the entries taken, because each successful takeEntry() is followed by
    // exactly one push.
    MapEntryBudget::giveBack(codespaces.size() + ranges.size());
}

CMap* CMap::identity(bool vertical) {
    CMap* map = new CMap();
    map->useNamed(vertical ? "Identity-V" : "Identity-H");
    map->index.build();
    return map;
}

CMap* CMap::fromStream(PdfObject* stream) {
    CMap* map = new CMap();
    int visited[maxUseDepth + 1];
    map->read(stream, visited, 0);
    map->index.build();
    return map;
}

// The identity maps: every two-byte code is its own CID.
void CMap::useNamed(const char* name) {
    bool horizontal = strcmp(name, "Identity-H") == 0;
    if (!horizontal && strcmp(name, "Identity-V") != 0) {
        reportError(-1, "Unknown CMap '%s' in usecmap", name);
        return;
    }
    if (!horizontal)
        vertical = true;
    // The low bytes keep their default of 0, so the codespace runs from 0000 to FFFF.
    CodespaceRange all;
    all.length = 2;
    all.high[0] = all.high[1] = 0xff;
    addCodespace(all);
    addCidRange(0, 0xffff, 2, 0);
}

// The CMap taken in first, named by the stream's UseCMap entry: another
// embedded stream, or one of the identities by name.
void CMap::readUsedCMap(PdfObject* stream, int* visited, int depth) {
    PdfDict* dict = stream->streamGetDict();
    PdfObject use;
    // The raw value keeps a reference unresolved; its object number is needed for the loop check.
    if (dict)
        dict->rawValue("UseCMap", &use);
    if (use.isName()) {
        useNamed(use.nameText());
    } else if (use.isRef()) {
        bool loop = false;
        // The first depth elements are the used streams on the way here; the outermost stream is
        // not among them.
        for (int i = 0; i < depth; ++i)
            loop = loop || visited[i] == use.refNumber();
        if (loop) {
            reportError(-1, "Loop in the UseCMap chain of an embedded CMap");
        } else if (depth >= maxUseDepth) {
            reportError(-1, "UseCMap chain of an embedded CMap too long");
        } else {
            PdfObject used;
            use.resolve(&used);
            visited[depth] = use.refNumber();
            if (used.isStream())
                read(&used, visited, depth + 1);
        }
    }
}

void CMap::read(PdfObject* stream, int* visited, int depth) {
    if (!stream->isStream())
        return;
    readUsedCMap(stream, visited, depth);
    PdfDict* dict = stream->streamGetDict();
    PdfObject mode;
    // The dictionary can only switch vertical writing on; 0 leaves what a used CMap set. A
    // writingMode entry in the program can also switch it off.
    if (dict && dict->value("WMode", &mode)->isInt() && mode.intValue() == 1)
        vertical = true;

    CMapParser parser(stream);
    CMapEntry entry;
    while (parser.next(&entry)) {
        // entryCount belongs to the map, so entries from used CMaps count towards the same limit.
        if (entryCount >= maxEntries || budgetSpent) {
            reportError(-1, "Too many entries in CMap; the rest is ignored");
            break;
        }
        int length = entry.low.getLength();
        // Both ends need the same length because codespaces are compared byte by byte, and four
        // bytes are the most that a code value holds.
        bool rangeOk = length >= 1 && length <= 4 && entry.high.getLength() == length;
        switch (entry.kind) {
        case CMapEntry::codespaceRange:
            if (rangeOk) {
                CodespaceRange range;
                range.length = length;
                memcpy(range.low, entry.low.cString(), length);
                memcpy(range.high, entry.high.cString(), length);
                addCodespace(range);
            }
            break;
        case CMapEntry::cidChar:
            if (length >= 1 && length <= 4) {
                unsigned code = CMapParser::codeValue(&entry.low);
                addCidRange(code, code, length, entry.cid);
            }
            break;
        case CMapEntry::cidRange:
            if (rangeOk)
                addCidRange(CMapParser::codeValue(&entry.low), CMapParser::codeValue(&entry.high),
                            length, entry.cid);
            break;
        case CMapEntry::useCMap:
            // Accepted only in the outermost stream and before any CID range is stored; added
            // later, the identity range would override the mappings already read.
            if (depth == 0 && ranges.size() == 0)
                useNamed(entry.name.cString());
            break;
        case CMapEntry::writingMode:
            vertical = entry.cid == 1;
            break;
        default:
            break;
        }
    }
    if (parser.sawBadEntry())
        reportError(-1, "Bad entry in embedded CMap");
}

bool CMap::takeEntry() {
    // After one refusal the flag stays set and this map takes nothing more, even if other fonts
    // give entries back.
    if (!budgetSpent && !MapEntryBudget::take())
        budgetSpent = true;
    return !budgetSpent;
}

void CMap::addCodespace(const CodespaceRange& range) {
    if (codespaces.size() >= maxCodespaceRanges || !takeEntry())
        return;
    codespaces.push(range);
    ++entryCount;
}

// Reversed ranges and CIDs outside 0 to 65535 of the format are dropped; a
// range whose CIDs would run past 65535 is cut there.
void CMap::addCidRange(unsigned first, unsigned last, int length, long long cid) {
    // takeEntry() is tested last so that a rejected range costs nothing from the budget.
    if (first > last || cid < 0 || cid > 0xffff || !takeEntry())
        return;
    // For codes 0x10 to 0xff starting at CID 65530, only 5 more CIDs remain, so the range ends at
    // 0x15.
    if (last - first > 0xffff - cid)
        last = first + static_cast<unsigned>(0xffff - cid);
    CidRange range;
    range.first = first;
    range.cid = static_cast<unsigned>(cid);
    ranges.push(range);
    index.add(codeKey(length, first), codeKey(length, last));
    ++entryCount;
}

bool CMap::findCid(unsigned code, int length, unsigned* cid) const {
    // The distance from the range's start is added to its CID: with first 0x20 and CID 100, code
    // 0x25 gives 105. On a miss *cid is left untouched.
    int r = index.find(codeKey(length, code));
    if (r < 0)
        return false;
    *cid = ranges[r].cid + (code - ranges[r].first);
    return true;
}

int CMap::readCode(const unsigned char* s, int n, unsigned* code, unsigned* cid) const {
    // Shorter lengths are tried first, so a one-byte codespace wins over a longer one that begins
    // with the same byte.
    for (int length = 1; length <= 4 && length <= n; ++length) {
        for (const CodespaceRange& range : codespaces) {
            if (range.length != length)
                continue;
            bool inside = true;
            // Each byte has its own bounds: with low 8140 and high 9FFC, 81FF is outside although
            // its value lies between them.
            for (int i = 0; i < length && inside; ++i)
                inside = s[i] >= range.low[i] && s[i] <= range.high[i];
            if (!inside)
                continue;
            unsigned value = 0;
            for (int i = 0; i < length; ++i)
                value = value << 8 | s[i];
            *code = value;
            // A code inside a codespace but without a mapping still uses up its full length.
            if (!findCid(value, length, cid))
                *cid = 0;
            return length;
        }
    }
    // No codespace range holds the bytes (or the map has none): a code of
    // the shortest length, or of one byte in a map without ranges.
    int shortest = 4;
    for (const CodespaceRange& range : codespaces)
        shortest = std::min(shortest, range.length);
    // Limited to n so that no byte past the end is read; with n at least 1 the result is at least
    // 1, and the caller moves on.
    int length = codespaces.size() == 0 ? 1 : std::min(shortest, n);
    unsigned value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | s[i];
    *code = value;
    *cid = 0;
    if (codespaces.size() == 0 && findCid(value, 1, cid))
        return 1;
    return length;
}
