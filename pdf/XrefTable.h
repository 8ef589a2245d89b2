// The cross-reference table maps object numbers to the byte offsets of their
// objects in the file and keeps the trailer dictionary. It is built once when
// the document is opened: from the classic "xref" sections along the Prev
// chain (the newest definition of an object wins), or, when those cannot be
// read, by scanning the whole file line by line for "n g obj" headers and
// "trailer" dictionaries. With -xrefstreams, cross-reference streams join the
// Prev chain and objects are also found inside object streams. Encrypted
// documents are refused, or, when asked for, opened if their user password
// is empty, and their objects then decrypted as they are loaded.
//
// Once built it is the active table (activeXrefTable) through which every
// indirect reference is loaded: an object is parsed from the file the first
// time it is asked for and kept for later requests (within a budget). Every
// offset counts from the "%PDF-" header.
//
// The table reads the open file of the document but does not own it; the
// stream given to the constructor is read only during construction. The
// table owns its entries and the trailer dictionary.
#pragma once

#include "pdf/PdfObject.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class FileStream;
class ObjectStream;
class ObjectStreamCache;
class LoadedObjectCache;
class PdfParser;
class SecurityHandler;

struct XrefEntry {
    int64_t offset; // from the header; negative while not known
    int generation;
    bool inUse;   // "n" entries and objects the rebuild found
    bool loading; // loadObject is reading this object right now
    // For an object kept in an object stream: that stream's object number,
    // and offset is the object's index in it. -1 for every other entry.
    int objectStream;
};

class XrefTable {
public:
    // str is the document's whole-file stream after findHeader.
    explicit XrefTable(FileStream* str);
    ~XrefTable();

    XrefTable(const XrefTable&) = delete;
    XrefTable& operator=(const XrefTable&) = delete;

    bool isValid() const { return valid; }
    // Loads the trailer's Root into out (empty).
    PdfObject* catalogObject(PdfObject* out);
    // Object num with generation gen into out (empty); a null object when it
    // cannot be loaded, also while that object is itself being loaded (a
    // stream whose Length refers to its own object).
    PdfObject* loadObject(int num, int gen, PdfObject* out);

    int getSize() const { return size; }
    // Entry i, 0 <= i < getSize().
    const XrefEntry& entry(int i) const { return entries[i]; }
    const PdfObject* trailer() const { return &trailerDict; }
    int rootNumber() const { return rootNum; }
    int rootGeneration() const { return rootGen; }

    // No table from the document is ever larger: a Size above it makes the
    // classic table unusable, and the rebuild skips higher object numbers.
    static const int maxSize = 1 << 23;

private:
    enum class SectionResult { Invalid, Last, HasPrev };

    bool readClassicTable(FileStream* str);
    int64_t locateTrailer(FileStream* str);
    bool walkToTrailer(FileStream* str, int64_t pos, int64_t* trailerPos);
    bool parseNewestTrailer(int64_t trailerPos);
    SectionResult readSection(FileStream* str, int64_t sectionOffset, int64_t* prevOffset);
    SectionResult readSectionTrailer(FileStream* str, int64_t* prevOffset);
    bool readSubsection(FileStream* str);
    bool rebuildTable(FileStream* str);
    bool noteRebuiltTrailer(int64_t pos, int64_t end);
    bool noteRootCandidate(int64_t pos, int64_t end);
    void preferTrailerOfCatalog();
    void noteRebuiltObject(const char* line, int64_t pos);
    bool checkEncryption();

    // Cross-reference and object streams (with -xrefstreams).
    bool readNewestStreamTrailer(int64_t sectionOffset);
    bool loadXrefStream(int64_t sectionOffset, PdfObject* out);
    SectionResult readStreamSection(int64_t sectionOffset, int64_t* prevOffset, bool overrideFree);
    bool readStreamEntries(PdfObject* xref, bool overrideFree);
    void setStreamEntry(int64_t num, int type, int64_t field2, int64_t field3, bool overrideFree);
    PdfObject* loadCompressedObject(int num, const XrefEntry& e, PdfObject* out);
    ObjectStream* objectStreamOf(int streamNum);
    bool addObjectsOfRebuiltStreams(bool wantTrailer);
    void addMembersOfRebuiltStreams();
    void takeStreamDictAsTrailer(PdfObject* stream);
    bool checkNewestTrailer();

    static bool readObjectHeader(PdfParser* parser, int num, int gen);
    void resizeTo(int n);
    void dropEntries();
    // A parser over length bytes of the file from fileOffset (-1: to its
    // end); made, when given, receives the stream it reads (owned by the
    // parser).
    PdfParser* parserAt(int64_t fileOffset, int64_t length = -1, FileStream** made = nullptr);
    // Moves the file position; every reader sets its own.
    int64_t fileSize();

    FILE* file;
    int64_t headerOffset;
    XrefEntry* entries;
    int size;
    int capacity;
    int rootNum;
    int rootGen;
    bool valid;
    PdfObject trailerDict;
    int64_t trailerSize; // Size of the newest trailer; -1 when none was read
    int64_t trailerBytesLeft; // what the older sections' trailers may still read
    int64_t streamRowsLeft;   // the cross-reference stream rows still to be read
    // The entries that the classic section being read lists as free, which
    // the cross-reference stream its trailer names (XRefStm) may fill;
    // sorted before that stream is read.
    std::vector<int> freedInSection;
    int loadDepth;
    // Set when an encrypted document opened (only with -decrypt).
    SecurityHandler* security;
    int encryptNum; // the Encrypt dictionary's object, never decrypted; -1 when direct
    ObjectStreamCache* objectStreams; // the decoded object streams (with -xrefstreams)
    LoadedObjectCache* loaded;        // the objects loaded once the table is built
    // The trailers with a Root that the rebuild found, in file order.
    struct RootCandidate {
        int64_t pos;
        int64_t end;
        int num;
        int gen;
    };
    std::vector<RootCandidate> rootCandidates;
    // The object streams the rebuild found whose members are still to join
    // the table.
    std::vector<int> rebuiltObjectStreams;
};

// The table through which references are resolved; none at start.
extern XrefTable* activeXrefTable;
