// The PdfParser builds whole objects from a lexer's tokens: arrays,
// dictionaries, indirect references ("n g R") and stream objects, whose data
// it does not read but wraps in a FileStream with its filter chain. It looks
// two tokens ahead, which is what telling a reference from two integers, and
// a stream from a dictionary, needs.
//
// After the inline-image command ID the parser reads nothing further from the
// lexer: the caller reads the image bytes from the lexer's current stream,
// and the next readObject() goes on from wherever the lexer then stands.
//
// The parser owns its lexer. Messages carry position().
#pragma once

#include "pdf/PdfObject.h"

#include <cstdint>

class PdfLexer;
class SecurityHandler;
class Stream;

class PdfParser {
public:
    explicit PdfParser(PdfLexer* lexer);
    ~PdfParser();

    PdfParser(const PdfParser&) = delete;
    PdfParser& operator=(const PdfParser&) = delete;

    // Reads the next object into out (empty); of kind eof at the end.
    PdfObject* readObject(PdfObject* out);

    // The objects read from now on are parts of object num, generation gen,
    // of an encrypted document: their strings and stream data are decrypted
    // with handler (null: nothing is decrypted, as at the start).
    void decryptWith(const SecurityHandler* handler, int num, int gen);

    Stream* currentStream();
    int64_t position();

    // Arrays and dictionaries nested deeper than this become error objects,
    // so no input can exhaust the stack.
    static const int maxNesting = 500;

private:
    PdfObject* readObject(PdfObject* out, int depth);
    PdfObject* readArray(PdfObject* out, int depth);
    PdfObject* readDictOrStream(PdfObject* out, int depth);
    // Wraps the data after "stream" into a stream with its filters; false
    // when the dictionary gives no usable length.
    bool readStreamBody(PdfObject* dict, PdfObject* out);
    // Passes over an array or dictionary without building it.
    void skipNestedValue();

    // Moves the two-token window on by one token.
    void advance();
    // After an inline image: a fresh window from where the lexer stands.
    void refillAfterInlineImage();

    PdfLexer* lexer;
    PdfObject current;
    PdfObject next;
    // 0 normally; 1 when ID has just become the current token; 2 and more
    // once ID has been delivered and the image data follows.
    int inlineImageState;
    const SecurityHandler* decryption;
    int decryptNum;
    int decryptGen;
};
