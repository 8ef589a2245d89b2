#include "fonts/CMapParser.h"

#include "pdf/PdfLexer.h"

#include <cstring>

// Format notes. A mapping program is a sequence of PostScript tokens; the
// mappings come in sections opened by "N begin<kind>" and closed by
// "end<kind>", where N is a count that real programs do not always keep to
// and that is therefore not trusted: a section ends at its end keyword.
//   codespacerange:  <low> <high>           bytes of equal length, each
//                                            byte of a code within its
//                                            low and high byte
//   cidchar:         <code> cid
//   cidrange:        <low> <high> cid        cid for low, counting up
//   bfchar:          <code> <destination>    UTF-16BE text of the code
//   bfrange:         <low> <high> <dest>     dest for low, counting up
//                    <low> <high> [<d> ...]  one destination per code
// "/Name usecmap" takes the mappings of another CMap first, and
// "/WMode 1 def" marks vertical writing.

CMapParser::CMapParser(PdfObject* stream)
    : lexer(new PdfLexer(stream)), tokensRead(0), section(none), badEntry(false),
      inRangeArray(false) {}

CMapParser::~CMapParser() {
    delete lexer;
}

unsigned CMapParser::codeValue(const ByteString* bytes) {
    unsigned value = 0;
    for (int i = 0; i < bytes->getLength() && i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes->byteAt(i));
    return value;
}

PdfObject* CMapParser::readToken(PdfObject* token) {
    token->clear();
    if (tokensRead >= maxTokens)
        return token->setEnd();
    ++tokensRead;
    return lexer->readToken(token);
}

bool CMapParser::startsSection(const char* command) {
    static const struct {
        const char* keyword;
        Section section;
    } sections[] = {
        {"begincodespacerange", codespace}, {"begincidchar", cidChars},
        {"begincidrange", cidRanges},       {"beginbfchar", bfChars},
        {"beginbfrange", bfRanges},
    };
    for (const auto& s : sections) {
        if (strcmp(command, s.keyword) == 0) {
            section = s.section;
            return true;
        }
    }
    return false;
}

bool CMapParser::next(CMapEntry* entry) {
    if (inRangeArray && readRangeArrayElement(entry))
        return true;
    PdfObject token;
    while (!readToken(&token)->isEnd()) {
        if (section != none) {
            if (token.isCommand() && strncmp(token.commandText(), "end", 3) == 0) {
                section = none;
                continue;
            }
            bool found = readSectionEntry(&token, entry);
            if (inRangeArray && !found)
                found = readRangeArrayElement(entry);
            if (found) {
                return true;
            }
            continue;
        }
        if (token.isCommand() && startsSection(token.commandText()))
            continue;
        if (token.hasCommand("usecmap") && lastName.isName()) {
            entry->kind = CMapEntry::useCMap;
            entry->name.clear()->append(lastName.nameText());
            return true;
        }
        if (token.hasName("WMode")) {
            PdfObject mode;
            if (readToken(&mode)->isInt()) {
                entry->kind = CMapEntry::writingMode;
                entry->cid = mode.intValue();
                return true;
            }
        }
        if (token.isName()) {
            token.duplicate(&lastName);
        }
    }
    return false;
}

// One entry of the open section, beginning with the token first. An entry
// of the wrong form is passed over token by token: the next string starts
// the next attempt.
bool CMapParser::readSectionEntry(PdfObject* first, CMapEntry* entry) {
    if (!first->isString()) {
        badEntry = true;
        return false;
    }
    entry->low.clear()->append(first->stringValue());
    PdfObject second;
    readToken(&second);
    bool ok = false;
    switch (section) {
    case codespace:
        ok = second.isString();
        if (ok) {
            entry->kind = CMapEntry::codespaceRange;
            entry->high.clear()->append(second.stringValue());
        }
        break;
    case cidChars:
        ok = second.isInt();
        if (ok) {
            entry->kind = CMapEntry::cidChar;
            entry->cid = second.intValue();
        }
        break;
    case bfChars:
        ok = second.isString();
        if (ok) {
            entry->kind = CMapEntry::bfChar;
            entry->destination.clear()->append(second.stringValue());
        }
        break;
    case cidRanges:
    case bfRanges:
        ok = second.isString() && readCodeAndNumber(&second, entry, section == cidRanges);
        break;
    case none:
        break;
    }
    if (!ok)
        badEntry = true;
    return ok && !inRangeArray;
}

// The rest of a range after its low code: the high code in second, then a
// CID, or a destination string, or the opening of a destination array.
bool CMapParser::readCodeAndNumber(PdfObject* second, CMapEntry* entry, bool cidRange) {
    entry->high.clear()->append(second->stringValue());
    PdfObject third;
    readToken(&third);
    bool ok = false;
    if (cidRange && third.isInt()) {
        entry->kind = CMapEntry::cidRange;
        entry->cid = third.intValue();
        ok = true;
    } else if (!cidRange && third.isString()) {
        entry->kind = CMapEntry::bfRange;
        entry->destination.clear()->append(third.stringValue());
        ok = true;
    } else if (!cidRange && third.hasCommand("[")) {
        inRangeArray = true;
        arrayCode.clear()->append(&entry->low);
        ok = true;
    }
    return ok;
}

// The next element of a bfrange array, for the code after the last one;
// elements past the range's high code are read and dropped.
bool CMapParser::readRangeArrayElement(CMapEntry* entry) {
    PdfObject element;
    while (!readToken(&element)->isEnd()) {
        if (element.hasCommand("]"))
            break;
        if (!element.isString()) {
            badEntry = true;
            continue;
        }
        int n = arrayCode.getLength();
        bool inRange = n >= 1 && n <= 4 && n == entry->high.getLength() &&
                       codeValue(&arrayCode) <= codeValue(&entry->high);
        if (!inRange)
            continue;
        entry->kind = CMapEntry::bfChar;
        entry->low.clear()->append(&arrayCode);
        entry->destination.clear()->append(element.stringValue());
        // The following code: the bytes counted up by one, with carry; past
        // the largest code of its length the range is used up.
        int i = n - 1;
        while (i >= 0 && static_cast<unsigned char>(arrayCode.byteAt(i)) == 0xff)
            arrayCode.cString()[i--] = 0;
        if (i < 0)
            arrayCode.clear()->append(&entry->high)->append('\0');
        else
            arrayCode.cString()[i] = static_cast<char>(arrayCode.byteAt(i) + 1);
        return true;
    }
    inRangeArray = false;
    return false;
}
