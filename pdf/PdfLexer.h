// The PdfLexer turns bytes into tokens, each delivered as a PdfObject: a
// boolean, integer, real, string, name, null, a command (every keyword and
// operator, "[", "]", "<<" and ">>" included), an error for a character that
// cannot start a token, or eof at the end of the data. Building arrays,
// dictionaries, references and streams is the parser's business.
//
// A lexer reads one stream, or a list of streams as one continuous byte
// sequence (a page whose content is an array of streams), so a token may run
// across the boundary between two streams. Every message carries position().
#pragma once

#include "base/GVector.h"
#include "pdf/PdfObject.h"

#include <cstdint>
#include <memory>

class Stream;

class PdfLexer {
public:
    // Takes over the caller's reference on stream and restarts it.
    explicit PdfLexer(Stream* stream);
    // A stream object, or an array of streams; the lexer holds a reference of
    // its own on either. Every element should resolve to a stream; one that
    // does not is passed over.
    explicit PdfLexer(PdfObject* streams);
    ~PdfLexer();

    PdfLexer(const PdfLexer&) = delete;
    PdfLexer& operator=(const PdfLexer&) = delete;

    // Reads the next token into out (empty) and returns it.
    PdfObject* readToken(PdfObject* out);

    // The next byte of the continuous input, or -1 once every stream is
    // exhausted; nextChar() consumes it, lookAhead() does not.
    int nextChar();
    int lookAhead();
    void skipChar() { nextChar(); }
    // Consumes the rest of the line with its end (LF, CR, or CR LF).
    void skipLine();

    // The stream being read; null once every stream is exhausted.
    Stream* currentStream() { return current; }
    // Offset of the next byte of the current stream, -1 when exhausted.
    int64_t position();
    // Repositions the current stream; nothing when exhausted.
    void seek(int64_t pos);

    // Longest name or command, in bytes.
    static const int maxTokenLength = 127;
    // Longest string, in bytes: far beyond the strings of real documents,
    // and it keeps a string inflated from a small compressed stream from
    // taking all memory. The rest of a longer string is read and dropped.
    static const int maxStringLength = 16 << 20;

private:
    // Moves on to the next element of the list that is a stream.
    void openNextStream();

    PdfObject* readLiteralString(PdfObject* out);
    PdfObject* readHexString(PdfObject* out);
    PdfObject* readNumber(int first, PdfObject* out);
    PdfObject* readName(PdfObject* out);
    PdfObject* readCommand(int first, PdfObject* out);

    // Strings are collected in the token buffer and moved on a buffer at a
    // time into a doubling byte array, so a long string costs linear time
    // (a string grown in place would copy itself at every 256 bytes).
    void startCollecting();
    void collect(int byte);
    void moveTokenBuffer();
    ByteString* finishCollecting();

    PdfObject streamList; // an array of the streams read one after another
    int currentIndex;
    PdfObject currentObject;
    Stream* current; // the stream of currentObject, or null
    char tokenBuffer[maxTokenLength + 1];
    int collected;
    std::unique_ptr<GVector<char>> collectedPieces; // null until the first buffer is moved
    int stringLength;               // bytes kept of the string being read
    bool stringCut;                 // "String token too long" reported
};
