#include "pdf/PdfParser.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfLexer.h"
#include "pdf/SecurityHandler.h"
#include "stream/FileStream.h"
#include "stream/FilterChain.h"

PdfParser::PdfParser(PdfLexer* lex)
    : lexer(lex), inlineImageState(0), decryption(nullptr), decryptNum(0), decryptGen(0) {
    lexer->readToken(&current);
    lexer->readToken(&next);
}

PdfParser::~PdfParser() {
    delete lexer;
}

void PdfParser::decryptWith(const SecurityHandler* handler, int num, int gen) {
    decryption = handler;
    decryptNum = num;
    decryptGen = gen;
}

Stream* PdfParser::currentStream() {
    return lexer->currentStream();
}

int64_t PdfParser::position() {
    return lexer->position();
}

void PdfParser::advance() {
    if (inlineImageState > 0) {
        ++inlineImageState;
    } else if (next.hasCommand("ID")) {
        // The one byte after ID (normally a space) separates it from the data.
        lexer->skipChar();
        inlineImageState = 1;
    }
    current = std::move(next);
    if (inlineImageState > 0)
        next.setNull();
    else
        lexer->readToken(&next);
}

void PdfParser::refillAfterInlineImage() {
    lexer->readToken(&current);
    lexer->readToken(&next);
    inlineImageState = 0;
}

PdfObject* PdfParser::readObject(PdfObject* out) {
    return readObject(out, 0);
}

PdfObject* PdfParser::readObject(PdfObject* out, int depth) {
    if (inlineImageState >= 2)
        refillAfterInlineImage();

    bool opensArray = current.hasCommand("[");
    if (opensArray || current.hasCommand("<<")) {
        if (depth >= maxNesting) {
            reportError(position(), "Arrays and dictionaries nested too deeply");
            skipNestedValue();
            return out->setError();
        }
        return opensArray ? readArray(out, depth) : readDictOrStream(out, depth);
    }

    if (current.isInt()) {
        int num = current.intValue();
        advance();
        if (current.isInt() && next.hasCommand("R")) {
            out->setRef(num, current.intValue());
            advance();
            advance();
        } else {
            out->setInt(num);
        }
        return out;
    }

    current.duplicate(out);
    if (decryption && out->isString())
        decryption->decryptString(out->stringValue(), decryptNum, decryptGen);
    advance();
    return out;
}

PdfObject* PdfParser::readArray(PdfObject* out, int depth) {
    advance();
    out->setNewArray();
    while (!current.hasCommand("]") && !current.isEnd()) {
        PdfObject element;
        out->arrayAppend(readObject(&element, depth + 1));
    }
    if (current.isEnd())
        reportError(position(), "End of file inside array");
    advance();
    return out;
}

PdfObject* PdfParser::readDictOrStream(PdfObject* out, int depth) {
    advance();
    PdfObject dict;
    dict.setNewDict();
    for (;;) {
        // A value that was the command ID leaves the window empty: go on
        // from the lexer rather than loop over the empty window.
        if (inlineImageState >= 2)
            refillAfterInlineImage();
        if (current.hasCommand(">>") || current.isEnd())
            break;
        if (!current.isName()) {
            reportError(position(), "Dictionary key must be a name object");
            advance();
            continue;
        }
        char* key = copyCString(current.nameText());
        advance();
        if (current.isEnd() || current.isError()) {
            checkedFree(key);
            break;
        }
        PdfObject value;
        dict.dictInsert(key, readObject(&value, depth + 1));
    }
    if (current.isEnd())
        reportError(position(), "End of file inside dictionary");

    if (!next.hasCommand("stream")) {
        advance();
        *out = std::move(dict);
        return out;
    }
    if (!readStreamBody(&dict, out))
        out->setError();
    return out;
}

// The data begins on the line after "stream" and is Length bytes long; the
// parser jumps over it and expects "endstream". A negative Length counts as
// missing: seeking back onto the keyword would read the same stream forever.
bool PdfParser::readStreamBody(PdfObject* dict, PdfObject* out) {
    lexer->skipLine();
    int64_t dataStart = lexer->position();

    PdfObject lengthObject;
    dict->dictLookup("Length", &lengthObject);
    bool lengthUsable = lengthObject.isInt() && lengthObject.intValue() >= 0;
    int64_t length = lengthUsable ? lengthObject.intValue() : 0;
    if (!lengthUsable) {
        reportError(position(), "Bad 'Length' attribute in stream");
        return false;
    }
    Stream* source = lexer->currentStream();
    // No data to wrap: the file ends right after the keyword, or the bytes
    // come from memory (an object stream, which holds no streams).
    if (!source || !source->getSourceFile()) {
        reportError(position(), "Missing 'endstream'");
        return false;
    }

    // The dictionary passes to the file stream; the decryption and the
    // filters read it through a reference of their own.
    PdfObject filterDict;
    dict->duplicate(&filterDict);
    Stream* data = new FileStream(source->getSourceFile(), dataStart, length, dict);
    if (decryption)
        data = decryption->decryptStream(data, &filterDict, decryptNum, decryptGen);
    out->setStream(applyFilters(data, &filterDict));

    lexer->seek(dataStart + length);
    advance();
    advance();
    if (current.hasCommand("endstream"))
        advance();
    else
        reportError(position(), "Missing 'endstream'");
    return true;
}

void PdfParser::skipNestedValue() {
    int level = 0;
    do {
        if (inlineImageState >= 2)
            refillAfterInlineImage();
        if (current.isEnd())
            break;
        if (current.hasCommand("[") || current.hasCommand("<<"))
            ++level;
        else if (current.hasCommand("]") || current.hasCommand(">>"))
            --level;
        advance();
    } while (level > 0);
}
