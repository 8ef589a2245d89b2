// The reader of the mapping programs that fonts carry as streams: the
// encoding CMap of a composite font and the ToUnicode map of any font. Both
// are small PostScript programs of which only the mapping sections count:
// codespace ranges, CID characters and ranges, "bf" characters and ranges,
// a usecmap and the writing mode. The parser walks the tokens of the stream
// through the PDF lexer and hands out one entry at a time; the array form of
// a bfrange comes out as one bfChar entry per element. Everything else in
// the program (dictionaries, procedure set lookups, defs) is passed over.
//
// Reading is bounded: at most maxTokens tokens are read from a stream, so a
// huge or endless program ends as if its data had ended there; a caller that
// keeps entries stops asking when it has enough. The parser borrows the
// stream object for its lifetime.
#pragma once

#include "base/ByteString.h"
#include "pdf/PdfObject.h"

class PdfLexer;

struct CMapEntry {
    enum Kind {
        codespaceRange, // low, high
        cidChar,        // low, cid
        cidRange,       // low, high, cid
        bfChar,         // low, destination
        bfRange,        // low, high, destination
        useCMap,        // name
        writingMode,    // cid holds the mode
    };
    Kind kind = codespaceRange;
    ByteString low;
    ByteString high;
    ByteString destination;
    ByteString name;
    long long cid = 0;
};

class CMapParser {
public:
    explicit CMapParser(PdfObject* stream);
    ~CMapParser();

    CMapParser(const CMapParser&) = delete;
    CMapParser& operator=(const CMapParser&) = delete;

    // Fills entry with the next entry of the program; false at its end.
    bool next(CMapEntry* entry);
    // An entry that did not have the form of its section was passed over.
    bool sawBadEntry() const { return badEntry; }

    static constexpr long maxTokens = 1000000;

    // The bytes of a code as a number, big-endian; 1 to 4 bytes.
    static unsigned codeValue(const ByteString* bytes);

private:
    enum Section { none, codespace, cidChars, cidRanges, bfChars, bfRanges };

    // The next token into token (emptied first); eof once the budget is spent.
    PdfObject* readToken(PdfObject* token);
    bool startsSection(const char* command);
    bool readSectionEntry(PdfObject* first, CMapEntry* entry);
    bool readRangeArrayElement(CMapEntry* entry);
    bool readCodeAndNumber(PdfObject* first, CMapEntry* entry, bool range);

    PdfLexer* lexer;
    long tokensRead;
    Section section;
    bool badEntry;
    PdfObject lastName;   // the name token last seen outside a section
    bool inRangeArray;    // within the [ ... ] of a bfrange
    ByteString arrayCode; // the code of the array's next element
};
