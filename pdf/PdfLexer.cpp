#include "pdf/PdfLexer.h"

#include "base/ErrorReport.h"
#include "base/HexDigit.h"
#include "stream/Stream.h"

#include <cstring>
#include <initializer_list>

namespace {

enum CharClass : unsigned char { white = 1, delimiter = 2 };

// Vertical tab and form feed separate tokens but do not end a name or a
// command; the zero byte is an ordinary character.
struct CharClasses {
    unsigned char of[256];
    CharClasses() : of() {
        for (int c : {9, 10, 13, 32})
            of[c] = white | delimiter;
        for (int c : {11, 12})
            of[c] = white;
        for (const char* p = "%()/<>[]{}"; *p; ++p)
            of[static_cast<unsigned char>(*p)] = delimiter;
    }
};
const CharClasses classes;

bool isWhite(int c) {
    return c >= 0 && (classes.of[c] & white);
}
bool isDelimiter(int c) {
    return c >= 0 && (classes.of[c] & delimiter);
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
bool isOctalDigit(int c) {
    return c >= '0' && c <= '7';
}

} // namespace

PdfLexer::PdfLexer(Stream* stream)
    : currentIndex(0), current(stream), ready(nullptr), readyEnd(nullptr), readyBase(nullptr),
      peekedReady(nullptr), readyRefused(false), collected(0), stringLength(0), stringCut(false) {
    currentObject.setStream(stream);
    PdfObject second;
    streamList.setNewArray();
    streamList.arrayAppend(currentObject.duplicate(&second));
    current->restart();
}

PdfLexer::PdfLexer(PdfObject* list)
    : currentIndex(-1), current(nullptr), ready(nullptr), readyEnd(nullptr), readyBase(nullptr),
      peekedReady(nullptr), readyRefused(false), collected(0), stringLength(0), stringCut(false) {
    if (list->isArray()) {
        list->duplicate(&streamList);
    } else {
        streamList.setNewArray();
        if (list->isStream()) {
            PdfObject copy;
            streamList.arrayAppend(list->duplicate(&copy));
        }
    }
    openNextStream();
}

PdfLexer::~PdfLexer() {
    if (current)
        dropReady();
}

// The finished stream is released before the next one is loaded, so that it
// puts the file back where it found it first.
void PdfLexer::openNextStream() {
    dropReady();
    readyRefused = false;
    currentObject.clear();
    current = nullptr;
    while (++currentIndex < streamList.arrayCount()) {
        streamList.arrayItem(currentIndex, &currentObject);
        if (currentObject.isStream()) {
            current = currentObject.streamValue();
            current->restart();
            return;
        }
    }
}

// A peek into the buffer before counts no more once the stream refills it:
// the new bytes may even sit where the peeked one did.
bool PdfLexer::takeReady() {
    syncReady();
    peekedReady = nullptr;
    if (readyRefused)
        return false;
    const uint8_t* at = nullptr;
    int n = current->peekReady(&at);
    if (n < 0)
        readyRefused = true;
    if (n <= 0)
        return false;
    ready = readyBase = at;
    readyEnd = at + n;
    return true;
}

void PdfLexer::syncReady() {
    bool peeked = peekedReady && peekedReady == ready;
    if (ready != readyBase || peeked)
        current->skipReady(static_cast<int>(ready - readyBase), peeked);
    readyBase = ready;
}

void PdfLexer::dropReady() {
    syncReady();
    ready = readyEnd = readyBase = peekedReady = nullptr;
}

// Reached when the ready bytes are used up: the stream is asked for more,
// and one without a buffer is read a byte at a time.
int PdfLexer::nextCharSlowly() {
    while (current) {
        if (takeReady())
            return *ready++;
        int c = current->getNextChar();
        if (c != -1)
            return c;
        openNextStream();
    }
    return -1;
}

int PdfLexer::lookAheadSlowly() {
    while (current) {
        if (takeReady()) {
            peekedReady = ready;
            return *ready;
        }
        int c = current->peekChar();
        if (c != -1)
            return c;
        openNextStream();
    }
    return -1;
}

void PdfLexer::skipLine() {
    for (;;) {
        int c = nextChar();
        if (c == -1 || c == '\n')
            return;
        if (c == '\r') {
            if (lookAhead() == '\n')
                skipChar();
            return;
        }
    }
}

int64_t PdfLexer::position() {
    if (!current)
        return -1;
    syncReady();
    return current->getOffset();
}

void PdfLexer::seek(int64_t pos) {
    dropReady();
    if (current)
        current->setPos(pos);
}

// The stream is told where the token ends, so that between tokens it stands
// where byte-by-byte reading would leave it even for a caller that asks it
// directly.
PdfObject* PdfLexer::readToken(PdfObject* out) {
    readTokenBytes(out);
    syncReady();
    return out;
}

PdfObject* PdfLexer::readTokenBytes(PdfObject* out) {
    int c;
    for (;;) {
        c = nextChar();
        if (c == -1)
            return out->setEnd();
        if (c == '%') {
            // A comment runs to the end of its line, end-of-line byte included.
            do
                c = nextChar();
            while (c != -1 && c != '\r' && c != '\n');
            if (c == -1)
                return out->setEnd();
        } else if (!isWhite(c)) {
            break;
        }
    }

    switch (c) {
    case '(':
        return readLiteralString(out);
    case '/':
        return readName(out);
    case '<':
        if (lookAhead() == '<') {
            skipChar();
            return out->setCommand("<<");
        }
        return readHexString(out);
    case '>':
        if (lookAhead() == '>') {
            skipChar();
            return out->setCommand(">>");
        }
        reportError(position(), "Illegal character '>'");
        return out->setError();
    case '[':
        return out->setCommand("[");
    case ']':
        return out->setCommand("]");
    case ')':
    case '{':
    case '}':
        reportError(position(), "Illegal character '%c'", c);
        return out->setError();
    default:
        if (isDigit(c) || c == '-' || c == '.')
            return readNumber(c, out);
        return readCommand(c, out);
    }
}

void PdfLexer::startCollecting() {
    collected = 0;
    collectedPieces.reset();
    stringLength = 0;
    stringCut = false;
}

void PdfLexer::collect(int byte) {
    if (stringLength == maxStringLength) {
        if (!stringCut)
            reportError(position(), "String token too long");
        stringCut = true;
        return;
    }
    ++stringLength;
    if (collected == static_cast<int>(sizeof tokenBuffer))
        moveTokenBuffer();
    tokenBuffer[collected++] = static_cast<char>(byte);
}

void PdfLexer::moveTokenBuffer() {
    if (!collectedPieces)
        collectedPieces.reset(new GVector<char>());
    for (int i = 0; i < collected; ++i)
        collectedPieces->push(tokenBuffer[i]);
    collected = 0;
}

ByteString* PdfLexer::finishCollecting() {
    if (!collectedPieces) {
        ByteString* s = new ByteString(tokenBuffer, collected);
        collected = 0;
        return s;
    }
    moveTokenBuffer();
    ByteString* s = new ByteString(collectedPieces->begin(), collectedPieces->size());
    collectedPieces.reset();
    return s;
}

// Literal strings nest balanced parentheses. An unescaped line end (CR, LF or
// CR LF) is one line feed of the string; an escaped one is a continuation and
// gives nothing. Octal escapes take at most three digits, modulo 256.
PdfObject* PdfLexer::readLiteralString(PdfObject* out) {
    startCollecting();
    int depth = 1;
    for (;;) {
        int c = nextChar();
        if (c == -1) {
            reportError(position(), "Unterminated string");
            break;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && lookAhead() == '\n')
                skipChar();
            collect('\n');
        } else if (c == '(') {
            ++depth;
            collect(c);
        } else if (c == ')') {
            if (--depth == 0)
                break;
            collect(c);
        } else if (c == '\\') {
            c = nextChar();
            switch (c) {
            case -1:
                reportError(position(), "Unterminated string");
                return out->setString(finishCollecting());
            case 'n':
                collect('\n');
                break;
            case 'r':
                collect('\r');
                break;
            case 't':
                collect('\t');
                break;
            case 'b':
                collect('\b');
                break;
            case 'f':
                collect('\f');
                break;
            case '\r':
                if (lookAhead() == '\n')
                    skipChar();
                break;
            case '\n':
                break;
            default:
                if (isOctalDigit(c)) {
                    int value = c - '0';
                    for (int more = 0; more < 2 && isOctalDigit(lookAhead()); ++more)
                        value = value * 8 + (nextChar() - '0');
                    collect(value & 0xff);
                } else {
                    collect(c); // also ( ) and the backslash itself
                }
                break;
            }
        } else {
            collect(c);
        }
    }
    return out->setString(finishCollecting());
}

// Hex digits pair into bytes, white space between them is skipped, a
// character that is no hex digit counts as 0, and an odd last digit is
// padded with 0.
PdfObject* PdfLexer::readHexString(PdfObject* out) {
    startCollecting();
    int accumulator = 0;
    bool half = false;
    for (;;) {
        int c = nextChar();
        if (c == '>')
            break;
        if (c == -1) {
            reportError(position(), "Unterminated hex string");
            break;
        }
        if (isWhite(c))
            continue;
        int digit = hexDigitValue(c);
        if (digit < 0) {
            reportError(position(), "Illegal character <%02x> in hex string", c);
            digit = 0;
        }
        accumulator = (accumulator << 4) + digit;
        if (half) {
            collect(accumulator & 0xff);
            accumulator = 0;
        }
        half = !half;
    }
    if (half)
        collect((accumulator << 4) & 0xff);
    return out->setString(finishCollecting());
}

// Integers wrap in 32 bits; a point turns the number into a real. A sign or a
// point without digits is 0.
PdfObject* PdfLexer::readNumber(int first, PdfObject* out) {
    bool negative = first == '-';
    uint32_t integer = 0;
    bool isReal = first == '.';
    if (isDigit(first))
        integer = static_cast<uint32_t>(first - '0');
    if (!isReal) {
        while (isDigit(lookAhead()))
            integer = integer * 10 + static_cast<uint32_t>(nextChar() - '0');
        if (lookAhead() == '.') {
            skipChar();
            isReal = true;
        }
    }
    if (!isReal) {
        uint32_t value = negative ? 0u - integer : integer;
        return out->setInt(static_cast<int32_t>(value));
    }
    double real = static_cast<int32_t>(integer);
    double scale = 0.1;
    while (isDigit(lookAhead())) {
        real += scale * (nextChar() - '0');
        scale *= 0.1;
    }
    return out->setReal(negative ? -real : real);
}

// "#" and two hex digits give one byte. A "#" whose next byte is a hex digit
// always consumes the byte after that digit too, even when it is no digit.
PdfObject* PdfLexer::readName(PdfObject* out) {
    int length = 0;
    for (;;) {
        int c = lookAhead();
        if (c == -1 || isDelimiter(c))
            break;
        skipChar();
        if (c == '#' && hexDigitValue(lookAhead()) >= 0) {
            int high = hexDigitValue(nextChar());
            int low = hexDigitValue(nextChar());
            if (low < 0) {
                reportError(position(), "Illegal digit in hex char in name");
                low = 0;
            }
            c = high * 16 + low;
        }
        if (length == maxTokenLength) {
            reportError(position(), "Name token too long");
            break;
        }
        tokenBuffer[length++] = static_cast<char>(c);
    }
    tokenBuffer[length] = '\0';
    return out->setName(tokenBuffer);
}

PdfObject* PdfLexer::readCommand(int first, PdfObject* out) {
    int length = 0;
    tokenBuffer[length++] = static_cast<char>(first);
    for (;;) {
        int c = lookAhead();
        if (c == -1 || isDelimiter(c))
            break;
        skipChar();
        if (length == maxTokenLength) {
            reportError(position(), "Command token too long");
            break;
        }
        tokenBuffer[length++] = static_cast<char>(c);
    }
    tokenBuffer[length] = '\0';
    // The first byte rules out the keywords for almost every operator.
    if (first == 't' && !strcmp(tokenBuffer, "true"))
        return out->setBool(true);
    if (first == 'f' && !strcmp(tokenBuffer, "false"))
        return out->setBool(false);
    if (first == 'n' && !strcmp(tokenBuffer, "null"))
        return out->setNull();
    return out->setCommand(tokenBuffer);
}
