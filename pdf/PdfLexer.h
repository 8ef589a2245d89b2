// The PdfLexer turns bytes into tokens, each delivered as a PdfObject: a
// boolean, integer, real, string, name, null, a command (every keyword and
// operator, "[", "]", "<<" and ">>" included), an error for a character that
// cannot start a token, or eof at the end of the data. Building arrays,
// dictionaries, references and streams is the parser's business.
//
// A lexer reads one stream, or a list of streams as one continuous byte
// sequence (a page whose content is an array of streams), so a token may run
// across the boundary between two streams. Every message carries position().
//
// Where the stream offers its buffer (Stream::peekReady), the lexer scans the
// bytes in place and tells the stream how far it got whenever anyone could
// look: at the end of every token, and before a position is taken or the
// stream is handed out, repositioned or left. The stream then stands exactly
// where byte-by-byte reading would have left it (a byte looked at but not
// taken counts as peeked at), so offsets and the inline-image data behind ID
// are the same either way.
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
    int nextChar() { return ready < readyEnd ? *ready++ : nextCharSlowly(); }
    int lookAhead() {
        if (ready >= readyEnd)
            return lookAheadSlowly();
        peekedReady = ready;
        return *ready;
    }
    void skipChar() { nextChar(); }
    // Consumes the rest of the line with its end (LF, CR, or CR LF).
    void skipLine();

    // The stream being read; null once every stream is exhausted.
    Stream* currentStream() {
        dropReady();
        return current;
    }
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

    int nextCharSlowly();
    int lookAheadSlowly();
    // Points [ready, readyEnd) at the current stream's buffer; false when it
    // offers none or is at its end (current is then unchanged).
    bool takeReady();
    // Tells the stream how many of its ready bytes were read.
    void syncReady();
    // syncReady, then forgets the buffer: the stream may be read or moved
    // by others before the lexer reads on.
    void dropReady();

    PdfObject* readTokenBytes(PdfObject* out);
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
    // The part of current's buffer not yet read; readyBase is the first
    // byte the stream has not yet been told about.
    const uint8_t* ready;
    const uint8_t* readyEnd;
    const uint8_t* readyBase;
    const uint8_t* peekedReady; // the ready byte last looked at
    bool readyRefused;          // current offers no buffer
    char tokenBuffer[maxTokenLength + 1];
    int collected;
    std::unique_ptr<GVector<char>> collectedPieces; // null until the first buffer is moved
    int stringLength;                               // bytes kept of the string being read
    bool stringCut;                                 // "String token too long" reported
};
