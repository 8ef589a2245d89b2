#include "pdf/XrefTable.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "base/Settings.h"
#include "pdf/LoadedObjectCache.h"
#include "pdf/ObjectStream.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/SecurityHandler.h"
#include "pdf/PdfLexer.h"
#include "pdf/PdfParser.h"
#include "stream/FileStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

XrefTable* activeXrefTable = nullptr;

namespace {

// The newest section is found through the last "startxref" of the file's
// final kilobyte.
const int tailWindow = 1024;
const char startxrefKeyword[] = "startxref";
const int startxrefLength = 9;
const int trailerKeywordLength = 7;

// Walking from "xref" to "trailer" looks at this many bytes per step: enough
// for a subsection header and the keyword.
const int walkWindow = 35;
const int entryLength = 20;
const int maxHeaderDigits = 20;

// The trailers of the older sections are read from wherever their sections
// lie to the end of the file. In a sound file those dictionaries do not
// overlap, so all of them together are shorter than the file; beyond that
// much (and this spare) the chain is taken to be damaged and the table is
// rebuilt, instead of parsing the rest of the file once per section.
const int64_t spareTrailerBytes = 1 << 16;

const int rebuildLineSize = 256;
const int rebuildGrowthStep = 256;

// The rows that the cross-reference streams of one document may hold in
// all: a few tables of the largest size.
const int64_t streamRowBudget = INT64_C(4) * XrefTable::maxSize;

// A load inside a load happens when a stream's Length is indirect; nothing
// real nests deeper than a few levels, and hostile chains must not exhaust
// the stack.
const int maxLoadDepth = 32;

// Numbers read from the file stick here rather than overflow: far beyond any
// file offset, object number or entry count.
const int64_t numberCeiling = INT64_C(1) << 53;

// Decoded object streams kept at once: far above real documents, whose
// object streams hold a few hundred small objects each.
const int64_t objectStreamBudget = INT64_C(1) << 28;
// An object stream may extend another; the search for an object through
// that chain stops after this many streams.
const int maxExtendsChain = 16;

// Loaded objects other than streams kept for the run, counted by the bytes
// they were parsed from: far above the objects of real documents, whose
// stream data (the bulk of a file) is never kept.
const int64_t loadedObjectBudget = INT64_C(1) << 26;
const int64_t compressedObjectCost = 64;

bool isWhiteSpace(int c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

int64_t withDigit(int64_t n, int digit) {
    if (n >= numberCeiling / 10)
        return numberCeiling;
    return n * 10 + (digit - '0');
}

// The usual leading-digits reading of a fixed-width field: white space, an
// optional sign, then digits up to the first other byte.
int64_t fieldNumber(const char* field, int width) {
    int i = 0;
    while (i < width && isWhiteSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < width && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    int64_t n = 0;
    while (i < width && isDigit(field[i]))
        n = withDigit(n, field[i++]);
    return negative ? -n : n;
}

int clampedInt(int64_t n) {
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Position of the last occurrence of word in the first n bytes of buf, or -1.
int lastOccurrence(const char* buf, int n, const char* word, int wordLength) {
    for (int i = n - wordLength; i >= 0; --i) {
        if (!memcmp(buf + i, word, wordLength))
            return i;
    }
    return -1;
}

// Reads exactly n bytes; false when the data ends first.
bool readBytes(FileStream* str, char* buf, int n) {
    for (int i = 0; i < n; ++i) {
        int c = str->getNextChar();
        if (c < 0)
            return false;
        buf[i] = static_cast<char>(c);
    }
    return true;
}

void skipWhiteSpace(FileStream* str) {
    while (isWhiteSpace(str->peekChar()))
        str->getNextChar();
}

// A subsection header number: up to 20 digits taken one by one; the byte
// that ends them is consumed too. False when there is no digit at all.
bool readHeaderNumber(FileStream* str, int64_t* n) {
    *n = 0;
    int digits = 0;
    while (digits < maxHeaderDigits) {
        int c = str->getNextChar();
        if (!isDigit(c))
            break;
        *n = withDigit(*n, c);
        ++digits;
    }
    return digits > 0;
}

} // namespace

XrefTable::XrefTable(FileStream* str)
    : file(str->getSourceFile()), headerOffset(str->getStartOffset()), entries(nullptr), size(0),
      capacity(0), rootNum(-1), rootGen(-1), valid(true), trailerSize(-1), trailerBytesLeft(0),
      streamRowsLeft(streamRowBudget), loadDepth(0),
      security(nullptr), encryptNum(-1), objectStreams(nullptr), loaded(nullptr) {
    if (settings.xrefStreams)
        objectStreams = new ObjectStreamCache(objectStreamBudget);
    // Nothing read while the table is being built may resolve references.
    XrefTable* savedActive = activeXrefTable;
    activeXrefTable = nullptr;

    if (!readClassicTable(str)) {
        dropEntries();
        if (!rebuildTable(str)) {
            valid = false;
            activeXrefTable = savedActive;
            return;
        }
    }
    activeXrefTable = this;
    if (checkEncryption()) {
        valid = false;
        activeXrefTable = savedActive;
        return;
    }
    // Objects loaded from now on are kept. Those read while the table was
    // being built, before decryption was set up, are not; neither are object
    // streams decoded then.
    loaded = new LoadedObjectCache(loadedObjectBudget);
    if (security && objectStreams) {
        delete objectStreams;
        objectStreams = new ObjectStreamCache(objectStreamBudget);
    }
    addMembersOfRebuiltStreams();
}

XrefTable::~XrefTable() {
    delete loaded;
    delete objectStreams;
    delete security;
    checkedFree(entries);
    if (activeXrefTable == this)
        activeXrefTable = nullptr;
}

PdfObject* XrefTable::catalogObject(PdfObject* out) {
    return loadObject(rootNum, rootGen, out);
}

PdfObject* XrefTable::loadObject(int num, int gen, PdfObject* out) {
    if (num < 0 || num >= size)
        return out->setNull();
    if (loaded) {
        if (const PdfObject* kept = loaded->find(num, gen))
            return kept->duplicate(out);
    }
    const XrefEntry& e = entries[num];
    if (e.generation != gen || e.offset < 0 || e.loading || loadDepth >= maxLoadDepth)
        return out->setNull();
    if (e.objectStream >= 0) {
        loadCompressedObject(num, e, out);
        if (loaded)
            loaded->keep(num, gen, out, compressedObjectCost);
        return out;
    }

    entries[num].loading = true;
    ++loadDepth;
    FileStream* source = nullptr;
    int64_t start = headerOffset + e.offset;
    PdfParser* parser = parserAt(start, -1, &source);
    if (readObjectHeader(parser, num, gen)) {
        if (security && num != encryptNum)
            parser->decryptWith(security, num, gen);
        parser->readObject(out);
    }
    else
        out->setNull();
    int64_t cost = source->getOffset() - start;
    delete parser;
    --loadDepth;
    entries[num].loading = false;
    // Streams are not kept: each user reads its own from the start, and a
    // decoder may hold a child process or a temporary file until it is
    // deleted.
    if (loaded && !out->isStream())
        loaded->keep(num, gen, out, cost);
    return out;
}

// "num gen obj", any numbers when num is negative.
bool XrefTable::readObjectHeader(PdfParser* parser, int num, int gen) {
    PdfObject number, generation, keyword;
    parser->readObject(&number);
    parser->readObject(&generation);
    parser->readObject(&keyword);
    return number.isInt() && generation.isInt() && keyword.hasCommand("obj") &&
           (num < 0 || (number.intValue() == num && generation.intValue() == gen));
}

PdfParser* XrefTable::parserAt(int64_t fileOffset, int64_t length, FileStream** made) {
    PdfObject noDict;
    noDict.setNull();
    FileStream* str = new FileStream(file, fileOffset, length, &noDict);
    if (made)
        *made = str;
    return new PdfParser(new PdfLexer(str));
}

int64_t XrefTable::fileSize() {
    fseeko(file, 0, SEEK_END);
    int64_t n = ftello(file);
    return n < 0 ? 0 : n;
}

// ---------------------------------------------------------------------------
// Entries

void XrefTable::dropEntries() {
    checkedFree(entries);
    entries = nullptr;
    size = 0;
    capacity = 0;
}

// Makes the table n entries long (n <= maxSize), new entries unknown. The
// storage grows geometrically so that a rebuild over many objects stays
// linear.
void XrefTable::resizeTo(int n) {
    if (n > capacity) {
        int64_t grown = capacity < 64 ? 64 : static_cast<int64_t>(capacity) * 2;
        if (grown < n)
            grown = n;
        if (grown > maxSize)
            grown = maxSize;
        entries = static_cast<XrefEntry*>(
            checkedRealloc(entries, static_cast<size_t>(grown) * sizeof(XrefEntry)));
        capacity = static_cast<int>(grown);
    }
    for (int i = size; i < n; ++i)
        entries[i] = XrefEntry{-1, 0, false, false, -1};
    if (n > size)
        size = n;
}

// ---------------------------------------------------------------------------
// The classic table: trailer, sections along the Prev chain

bool XrefTable::readClassicTable(FileStream* str) {
    int64_t section = locateTrailer(str);
    if (section == 0)
        return false;
    if (trailerSize < 0 || trailerSize > maxSize)
        return false;
    resizeTo(static_cast<int>(trailerSize));
    trailerBytesLeft = fileSize() + spareTrailerBytes;

    // The chain runs from the newest section to the oldest. One that leads
    // back to a section already read ends the walk: the checkpoint moves
    // along at doubling distances, so a loop is met again within twice its
    // length without keeping a list of offsets.
    int64_t offset = section;
    int64_t checkpoint = section;
    int64_t steps = 0;
    int64_t span = 1;
    for (;;) {
        int64_t prev = 0;
        SectionResult result = readSection(str, offset, &prev);
        if (result == SectionResult::Invalid)
            return false;
        if (result == SectionResult::Last)
            return true;
        offset = prev;
        if (offset == checkpoint)
            return true;
        if (++steps == span) {
            checkpoint = offset;
            span *= 2;
            steps = 0;
        }
    }
}

int64_t XrefTable::locateTrailer(FileStream* str) {
    char tail[tailWindow];
    str->setPos(-tailWindow);
    int n = 0;
    while (n < tailWindow) {
        int c = str->getNextChar();
        if (c < 0)
            break;
        tail[n++] = static_cast<char>(c);
    }
    int at = lastOccurrence(tail, n, startxrefKeyword, startxrefLength);
    if (at < 0)
        return 0;
    int i = at + startxrefLength;
    while (i < n && isWhiteSpace(tail[i]))
        ++i;
    int64_t section = 0;
    while (i < n && isDigit(tail[i]))
        section = withDigit(section, tail[i++]);
    if (section == 0)
        return 0;

    char keyword[4];
    str->setPos(headerOffset + section);
    if (!readBytes(str, keyword, 4) || memcmp(keyword, "xref", 4)) {
        if (settings.xrefStreams && readNewestStreamTrailer(section))
            return section;
        return 0;
    }
    int64_t trailerPos = 0;
    if (!walkToTrailer(str, headerOffset + section + 4, &trailerPos))
        return 0;
    if (!parseNewestTrailer(trailerPos))
        return 0;
    return section;
}

// Steps over the subsections by their headers alone (20 bytes per entry) to
// the "trailer" keyword; pos is a file offset.
bool XrefTable::walkToTrailer(FileStream* str, int64_t pos, int64_t* trailerPos) {
    for (;;) {
        char window[walkWindow];
        str->setPos(pos);
        if (!readBytes(str, window, walkWindow))
            return false;
        if (!memcmp(window, "trailer", trailerKeywordLength)) {
            *trailerPos = pos;
            return true;
        }
        int i = 0;
        while (i < walkWindow && isWhiteSpace(window[i]))
            ++i;
        while (i < walkWindow && isDigit(window[i]))
            ++i;
        while (i < walkWindow && isWhiteSpace(window[i]))
            ++i;
        int64_t count = 0;
        while (i < walkWindow && isDigit(window[i]))
            count = withDigit(count, window[i++]);
        while (i < walkWindow && isWhiteSpace(window[i]))
            ++i;
        if (i == 0)
            return false;
        pos += i + entryLength * count;
    }
}

bool XrefTable::parseNewestTrailer(int64_t trailerPos) {
    PdfParser* parser = parserAt(trailerPos + trailerKeywordLength);
    parser->readObject(&trailerDict);
    delete parser;
    return checkNewestTrailer();
}

// The newest trailer must give the table's Size as a direct integer and the
// catalog as a direct reference.
bool XrefTable::checkNewestTrailer() {
    if (!trailerDict.isDict())
        return false;

    PdfObject obj;
    trailerDict.dictLookupRaw("Size", &obj);
    bool sizeFound = obj.isInt();
    if (sizeFound)
        trailerSize = obj.intValue();
    if (!sizeFound)
        return false;

    trailerDict.dictLookupRaw("Root", &obj);
    bool rootFound = obj.isRef();
    if (rootFound) {
        rootNum = obj.refNumber();
        rootGen = obj.refGeneration();
    }
    return rootFound;
}

XrefTable::SectionResult XrefTable::readSection(FileStream* str, int64_t sectionOffset,
                                                int64_t* prevOffset) {
    // A negative offset would count from the end of the file.
    if (sectionOffset < 0 || headerOffset + sectionOffset < 0)
        return SectionResult::Invalid;
    str->setPos(headerOffset + sectionOffset);
    freedInSection.clear();
    int c;
    do
        c = str->getNextChar();
    while (isWhiteSpace(c));
    char rest[3];
    if (c != 'x' || !readBytes(str, rest, 3) || memcmp(rest, "ref", 3)) {
        if (settings.xrefStreams)
            return readStreamSection(sectionOffset, prevOffset, false);
        return SectionResult::Invalid;
    }

    for (;;) {
        skipWhiteSpace(str);
        if (str->peekChar() == 't')
            return readSectionTrailer(str, prevOffset);
        if (!readSubsection(str))
            return SectionResult::Invalid;
    }
}

XrefTable::SectionResult XrefTable::readSectionTrailer(FileStream* str, int64_t* prevOffset) {
    int64_t start = str->getOffset();
    FileStream* trailerStream = nullptr;
    PdfParser* parser = parserAt(start, trailerBytesLeft, &trailerStream);
    PdfObject keyword, dict;
    parser->readObject(&keyword);
    bool ok = keyword.hasCommand("trailer");
    if (ok) {
        parser->readObject(&dict);
        ok = dict.isDict();
    }
    trailerBytesLeft -= trailerStream->getOffset() - start;
    delete parser;
    if (!ok)
        return SectionResult::Invalid;
    // A hybrid file keeps the objects of object streams in a cross-reference
    // stream that its classic section names; that section's table lists them
    // as free, if at all, so they may replace its own free entries (but not
    // those of newer sections).
    PdfObject hidden;
    if (settings.xrefStreams)
        dict.dictLookupRaw("XRefStm", &hidden);
    if (hidden.isInt()) {
        int64_t ignored = 0;
        std::sort(freedInSection.begin(), freedInSection.end());
        if (readStreamSection(hidden.intValue(), &ignored, true) == SectionResult::Invalid)
            return SectionResult::Invalid;
    }
    PdfObject prev;
    dict.dictLookupRaw("Prev", &prev);
    SectionResult result = SectionResult::Last;
    if (prev.isInt()) {
        *prevOffset = prev.intValue();
        result = SectionResult::HasPrev;
    }
    return result;
}

// One subsection: header "first count", then count entries of 20 bytes. An
// entry that a newer section already set is passed over unread. Entries past
// the table's end grow it (a Size one too small is a common fault), up to
// maxSize; beyond that they are passed over.
bool XrefTable::readSubsection(FileStream* str) {
    int64_t first = 0;
    int64_t count = 0;
    if (!readHeaderNumber(str, &first))
        return false;
    skipWhiteSpace(str);
    if (!readHeaderNumber(str, &count))
        return false;
    skipWhiteSpace(str);

    for (int64_t i = 0; i < count; ++i) {
        char e[entryLength];
        if (!readBytes(str, e, entryLength))
            return false;
        int64_t num = first + i;
        if (num >= maxSize)
            continue;
        if (num >= size)
            resizeTo(static_cast<int>(num) + 1);
        XrefEntry& entry = entries[num];
        if (entry.offset >= 0)
            continue;
        char type = e[17];
        if (type != 'n' && type != 'f')
            return false;
        entry.offset = fieldNumber(e, 10);
        entry.generation = clampedInt(fieldNumber(e + 11, 5));
        entry.inUse = type == 'n';
        if (!entry.inUse && settings.xrefStreams)
            freedInSection.push_back(static_cast<int>(num));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Rebuild by a scan of the whole file

bool XrefTable::rebuildTable(FileStream* str) {
    reportError(0, "PDF file is damaged - attempting to reconstruct xref table...");
    dropEntries();
    // The damaged trailer goes with the entries: only a rebuilt one counts.
    trailerDict.clear();
    bool rootFound = false;

    // A trailer is read once the next "trailer" line (or the end of the
    // file) is known: its dictionary ends there at the latest, so a file of
    // many unterminated "trailer<<" lines costs one pass, not one pass per
    // line.
    char line[rebuildLineSize];
    int64_t trailerLine = -1;
    str->restart();
    for (;;) {
        int64_t pos = str->getOffset();
        if (!str->readLine(line, rebuildLineSize))
            break;
        if (!strncmp(line, "trailer", trailerKeywordLength)) {
            if (trailerLine >= 0 && noteRebuiltTrailer(trailerLine, pos))
                rootFound = noteRootCandidate(trailerLine, pos);
            trailerLine = pos;
        } else if (isDigit(line[0])) {
            noteRebuiltObject(line, pos);
        }
    }
    if (trailerLine >= 0 && noteRebuiltTrailer(trailerLine, -1))
        rootFound = noteRootCandidate(trailerLine, -1);
    if (settings.xrefStreams && addObjectsOfRebuiltStreams(!rootFound))
        rootFound = true;
    else if (rootFound)
        preferTrailerOfCatalog();
    if (!rootFound) {
        reportError(-1, "Couldn't find trailer dictionary");
        return false;
    }
    return true;
}

bool XrefTable::noteRootCandidate(int64_t pos, int64_t end) {
    rootCandidates.push_back(RootCandidate{pos, end, rootNum, rootGen});
    return true;
}

// Of the trailers with a Root, the last one whose Root is a catalog wins; a
// damaged file may end in a trailer whose Root names no object at all. When
// none is, the choice of the scan stands: the last trailer, with the last
// Root.
void XrefTable::preferTrailerOfCatalog() {
    for (size_t i = rootCandidates.size(); i-- > 0;) {
        const RootCandidate& c = rootCandidates[i];
        PdfObject root;
        loadObject(c.num, c.gen, &root);
        if (!root.isTypedDict("Catalog"))
            continue;
        if (i + 1 != rootCandidates.size()) {
            noteRebuiltTrailer(c.pos, c.end);
            rootNum = c.num;
            rootGen = c.gen;
        }
        break;
    }
    rootCandidates.clear();
}

// The dictionary is read from just behind the keyword, so "trailer<<" on one
// line keeps its first "<", up to the file offset end (-1: the end of the
// file).
bool XrefTable::noteRebuiltTrailer(int64_t pos, int64_t end) {
    int64_t start = pos + trailerKeywordLength;
    PdfParser* parser = parserAt(start, end < 0 ? -1 : end - start);
    parser->readObject(&trailerDict);
    delete parser;
    if (!trailerDict.isDict())
        return false;
    PdfObject root;
    trailerDict.dictLookupRaw("Root", &root);
    bool found = root.isRef();
    if (found) {
        rootNum = root.refNumber();
        rootGen = root.refGeneration();
    }
    return found;
}

// A line "n g obj..." records object n at the line's position. Of several
// objects with one number the highest generation wins, and among equal
// generations the last one in the file. Numbers at or beyond maxSize are
// refused.
void XrefTable::noteRebuiltObject(const char* line, int64_t pos) {
    const char* p = line;
    int64_t num = 0;
    while (isDigit(*p))
        num = withDigit(num, *p++);
    if (!isWhiteSpace(*p))
        return;
    while (isWhiteSpace(*p))
        ++p;
    if (!isDigit(*p))
        return;
    int64_t gen = 0;
    while (isDigit(*p))
        gen = withDigit(gen, *p++);
    if (!isWhiteSpace(*p))
        return;
    while (isWhiteSpace(*p))
        ++p;
    if (strncmp(p, "obj", 3))
        return;
    if (num >= maxSize)
        return;

    if (num >= size) {
        int64_t grown = (num + rebuildGrowthStep) / rebuildGrowthStep * rebuildGrowthStep;
        resizeTo(static_cast<int>(grown > maxSize ? maxSize : grown));
    }
    XrefEntry& entry = entries[num];
    int generation = clampedInt(gen);
    if (entry.inUse && entry.generation > generation)
        return;
    entry.offset = pos - headerOffset;
    entry.generation = generation;
    entry.inUse = true;
}

// ---------------------------------------------------------------------------

bool XrefTable::checkEncryption() {
    if (!trailerDict.isDict())
        return false;
    PdfObject raw, encrypt;
    trailerDict.dictLookupRaw("Encrypt", &raw);
    // The Encrypt dictionary never lies in an object stream: that stream
    // would be encrypted with the key the dictionary gives. Decoded as it
    // stands it gives no dictionary, and the document would pass for one
    // in the clear.
    bool compressed = raw.isRef() && raw.refNumber() >= 0 && raw.refNumber() < size &&
                      entries[raw.refNumber()].objectStream >= 0;
    if (!compressed)
        trailerDict.dictLookup("Encrypt", &encrypt);
    bool encrypted = compressed || !encrypt.isNull();
    char why[160] = "";
    if (encrypted && settings.decrypt) {
        encryptNum = raw.isRef() ? raw.refNumber() : -1;
        if (compressed)
            snprintf(why, sizeof why,
                     "Encryption dictionary not understood: it lies inside an object stream");
        else
            security = SecurityHandler::open(&encrypt, &trailerDict, why, sizeof why);
    }
    if (encrypted && !security) {
        reportError(-1, "PDF file is encrypted and cannot be displayed");
        reportError(-1, "* Decryption support is currently not included in dorvik");
        reportError(-1, "* due to legal restrictions: the U.S.A. still has bogus");
        reportError(-1, "* export controls on cryptography software.");
        if (why[0])
            reportError(-1, "* %s", why);
    }
    return encrypted && !security;
}

// ---------------------------------------------------------------------------
// Cross-reference streams and object streams

// The object at sectionOffset, "n g obj" and a stream of Type XRef. Its
// Length must be direct, as the format asks: nothing resolves while the
// table is being built.
bool XrefTable::loadXrefStream(int64_t sectionOffset, PdfObject* out) {
    if (sectionOffset < 0 || headerOffset + sectionOffset < 0)
        return false;
    PdfParser* parser = parserAt(headerOffset + sectionOffset);
    bool ok = readObjectHeader(parser, -1, 0);
    if (ok)
        parser->readObject(out);
    delete parser;
    if (ok && out->isTypedStream("XRef"))
        return true;
    out->clear();
    return false;
}

void XrefTable::takeStreamDictAsTrailer(PdfObject* stream) {
    PdfDict* dict = stream->streamGetDict();
    dict->addRef();
    trailerDict.setDict(dict);
}

// The newest section is a cross-reference stream: its dictionary is the
// trailer.
bool XrefTable::readNewestStreamTrailer(int64_t sectionOffset) {
    PdfObject xref;
    if (!loadXrefStream(sectionOffset, &xref))
        return false;
    takeStreamDictAsTrailer(&xref);
    return checkNewestTrailer();
}

XrefTable::SectionResult XrefTable::readStreamSection(int64_t sectionOffset, int64_t* prevOffset,
                                                      bool overrideFree) {
    PdfObject xref;
    if (!loadXrefStream(sectionOffset, &xref))
        return SectionResult::Invalid;
    bool ok = readStreamEntries(&xref, overrideFree);
    PdfObject prev;
    xref.streamGetDict()->rawValue("Prev", &prev);
    SectionResult result = SectionResult::Last;
    if (prev.isInt()) {
        *prevOffset = prev.intValue();
        result = SectionResult::HasPrev;
    }
    return ok ? result : SectionResult::Invalid;
}

namespace {

// The entry fields are big-endian numbers of 0 to 8 bytes.
int64_t fieldValue(const uint8_t* bytes, int width) {
    uint64_t n = 0;
    for (int i = 0; i < width; ++i)
        n = (n << 8) | bytes[i];
    return n >= static_cast<uint64_t>(numberCeiling) ? numberCeiling : static_cast<int64_t>(n);
}

// W: three field widths of 0 to 8 bytes, at least one of them not 0.
bool readFieldWidths(PdfDict* dict, int widths[3]) {
    PdfObject w;
    dict->rawValue("W", &w);
    bool ok = w.isArray() && w.arrayCount() >= 3;
    for (int i = 0; ok && i < 3; ++i) {
        PdfObject element;
        w.arrayRawItem(i, &element);
        ok = element.isInt() && element.intValue() >= 0 && element.intValue() <= 8;
        widths[i] = ok ? element.intValue() : 0;
    }
    return ok && widths[0] + widths[1] + widths[2] > 0;
}

// Index: pairs "first count" (by default one pair, 0 and Size). Only pairs
// of non-negative integers count; a pair that is not one ends the list.
void readSubsectionPairs(PdfDict* dict, int size, std::vector<int64_t>& pairs) {
    PdfObject index;
    dict->rawValue("Index", &index);
    if (!index.isArray()) {
        pairs.push_back(0);
        pairs.push_back(size);
        return;
    }
    for (int i = 0; i + 1 < index.arrayCount(); i += 2) {
        PdfObject first, count;
        index.arrayRawItem(i, &first);
        index.arrayRawItem(i + 1, &count);
        bool ok = first.isInt() && count.isInt() && first.intValue() >= 0 && count.intValue() >= 0;
        if (ok) {
            pairs.push_back(first.intValue());
            pairs.push_back(count.intValue());
        }
        if (!ok)
            break;
    }
}

} // namespace

// The entries are rows of the three fields, subsection after subsection; the
// reading ends with the data, whatever the counts claim. The rows of all the
// streams of the chain share one budget, so that Index counts repeated over
// highly compressed data cannot make the walk read without end.
bool XrefTable::readStreamEntries(PdfObject* xref, bool overrideFree) {
    PdfDict* dict = xref->streamGetDict();
    int widths[3];
    if (!readFieldWidths(dict, widths))
        return false;
    PdfObject sizeObject;
    dict->rawValue("Size", &sizeObject);
    bool sized = sizeObject.isInt() && sizeObject.intValue() >= 0;
    int declaredSize = sized ? sizeObject.intValue() : 0;
    if (!sized)
        return false;
    std::vector<int64_t> pairs;
    readSubsectionPairs(dict, declaredSize, pairs);

    int rowLength = widths[0] + widths[1] + widths[2];
    uint8_t row[24];
    xref->streamRestart();
    Stream* data = xref->streamValue();
    for (size_t p = 0; p + 1 < pairs.size(); p += 2) {
        for (int64_t i = 0; i < pairs[p + 1]; ++i) {
            if (--streamRowsLeft < 0)
                return false;
            if (data->read(row, rowLength) < rowLength)
                return true;
            // A type field of width 0 means type 1, an offset.
            int64_t type = widths[0] ? fieldValue(row, widths[0]) : 1;
            int64_t field2 = fieldValue(row + widths[0], widths[1]);
            int64_t field3 = fieldValue(row + widths[0] + widths[1], widths[2]);
            setStreamEntry(pairs[p] + i, static_cast<int>(type > 3 ? 3 : type), field2, field3,
                           overrideFree);
        }
    }
    return true;
}

// Type 0 is a free entry, 1 an object at an offset, 2 an object inside an
// object stream (the stream's number and the object's index); any other type
// reads as a reference to nothing, like a free entry. As in the classic
// sections, the newest definition wins.
void XrefTable::setStreamEntry(int64_t num, int type, int64_t field2, int64_t field3, bool overrideFree) {
    if (num < 0 || num >= maxSize)
        return;
    if (num >= size)
        resizeTo(static_cast<int>(num) + 1);
    XrefEntry& entry = entries[num];
    // Only a free entry of the table that names this stream gives way: one
    // that a newer section freed stays free.
    bool mayFill = overrideFree && !entry.inUse &&
                   std::binary_search(freedInSection.begin(), freedInSection.end(), num);
    if (entry.offset >= 0 && !mayFill)
        return;
    if (type == 1) {
        entry = XrefEntry{field2, clampedInt(field3), true, false, -1};
    } else if (type == 2) {
        if (field2 >= maxSize || field2 == num)
            return;
        entry = XrefEntry{field3, 0, true, false, static_cast<int>(field2)};
    } else {
        entry = XrefEntry{0, clampedInt(field3), false, false, -1};
    }
}

// An object inside an object stream: looked for at its index, then among
// all the stream's objects, then in the streams it extends.
PdfObject* XrefTable::loadCompressedObject(int num, const XrefEntry& e, PdfObject* out) {
    int index = e.offset > INT_MAX ? -1 : static_cast<int>(e.offset);
    int streamNum = e.objectStream;
    entries[num].loading = true;
    ++loadDepth;
    bool found = false;
    for (int step = 0; step < maxExtendsChain && streamNum >= 0 && !found; ++step) {
        ObjectStream* os = objectStreamOf(streamNum);
        if (!os)
            break;
        streamNum = os->extendsNumber();
        found = os->readObject(num, step == 0 ? index : -1, out);
    }
    if (!found)
        out->setNull();
    --loadDepth;
    entries[num].loading = false;
    return out;
}

// An object stream is decoded once and kept in the cache; one that cannot be
// decoded is remembered as such, so its message comes once.
ObjectStream* XrefTable::objectStreamOf(int streamNum) {
    if (!objectStreams)
        return nullptr;
    if (ObjectStream* cached = objectStreams->find(streamNum))
        return cached;
    if (streamNum < 0 || streamNum >= size || objectStreams->hasFailed(streamNum) ||
        !objectStreams->mayDecode())
        return nullptr;
    const XrefEntry& se = entries[streamNum];
    ObjectStream* os = nullptr;
    if (se.objectStream >= 0) {
        reportError(-1, "Object stream %d lies inside another object stream", streamNum);
    } else {
        PdfObject stream;
        loadObject(streamNum, se.generation, &stream);
        os = ObjectStream::decode(streamNum, &stream);
    }
    if (!os) {
        objectStreams->noteFailure(streamNum);
        return nullptr;
    }
    objectStreams->add(os);
    return os;
}

// After the scan of a damaged file: the objects of every object stream found
// join the table where no object of their own stands (for an encrypted
// document, once it has been opened), and, when no trailer gave the catalog,
// the last cross-reference stream with a Root serves as the trailer. The
// objects found so far resolve while this runs, so that indirect lengths can
// be read.
bool XrefTable::addObjectsOfRebuiltStreams(bool wantTrailer) {
    XrefTable* savedActive = activeXrefTable;
    activeXrefTable = this;
    bool tookTrailer = false;
    int scanned = size;
    for (int num = 0; num < scanned; ++num) {
        if (!entries[num].inUse || entries[num].objectStream >= 0)
            continue;
        PdfObject obj;
        loadObject(num, entries[num].generation, &obj);
        if (obj.isTypedStream("ObjStm")) {
            rebuiltObjectStreams.push_back(num);
        } else if (wantTrailer && obj.isTypedStream("XRef")) {
            PdfObject root;
            obj.streamGetDict()->rawValue("Root", &root);
            if (root.isRef()) {
                takeStreamDictAsTrailer(&obj);
                rootNum = root.refNumber();
                rootGen = root.refGeneration();
                tookTrailer = true;
            }
        }
    }
    // The object streams of an encrypted document can be decoded only once
    // its key is known: the constructor adds their members then (or, when
    // the document is refused, never).
    PdfObject encrypt;
    if (trailerDict.isDict())
        trailerDict.dictLookupRaw("Encrypt", &encrypt);
    if (encrypt.isNull())
        addMembersOfRebuiltStreams();
    activeXrefTable = savedActive;
    return tookTrailer;
}

// As among the objects the scan found, the one later in the file wins: a
// member counts as lying where its object stream does, and a direct object
// of a higher generation stays.
void XrefTable::addMembersOfRebuiltStreams() {
    for (int num : rebuiltObjectStreams) {
        ObjectStream* os = objectStreamOf(num);
        int64_t streamAt = entries[num].offset;
        for (int i = 0; os && i < os->memberCount(); ++i) {
            int member = os->memberNumber(i);
            if (member >= maxSize || member == num)
                continue;
            if (member >= size)
                resizeTo(member + 1);
            const XrefEntry& e = entries[member];
            bool older = e.objectStream >= 0 ? entries[e.objectStream].offset < streamAt
                                             : e.generation == 0 && e.offset < streamAt;
            if (!e.inUse || older)
                entries[member] = XrefEntry{i, 0, true, false, num};
        }
    }
    rebuiltObjectStreams.clear();
}
