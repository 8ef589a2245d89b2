#include "stream/CCITTFaxStream.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"

#include <cstring>

namespace {

// Values the code readers give besides run lengths and modes.
const int badCode = -1;
const int endOfLineCode = -2;
const int endOfData = -3;

// A run can be made of any number of make-up codes; the sum stops growing
// here, far beyond any accepted row, so that positions stay within 32 bits.
const int longestRun = 1 << 26;

// The two-dimensional modes, as the mode reader gives them.
enum Mode {
    pass = 0,
    horizontal = 1,
    vertical0 = 2,
    verticalRight1 = 3,
    verticalLeft1 = 4,
    verticalRight2 = 5,
    verticalLeft2 = 6,
    verticalRight3 = 7,
    verticalLeft3 = 8,
};

struct CodeText {
    const char* bits;
    int value;
};

// The two-dimensional mode codes. The extension codes (0000001 and
// longer), which switch to the uncompressed mode, are left out: they read
// as bad codes.
const CodeText modeCodes[] = {
    {"0001", pass},
    {"001", horizontal},
    {"1", vertical0},
    {"011", verticalRight1},
    {"010", verticalLeft1},
    {"000011", verticalRight2},
    {"000010", verticalLeft2},
    {"0000011", verticalRight3},
    {"0000010", verticalLeft3},
};

// White runs: the terminating codes 0 to 63, then the make-up codes 64 to
// 1728, each followed by a terminating code.
const CodeText whiteCodes[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},
    {"1011", 4},         {"1100", 5},         {"1110", 6},         {"1111", 7},
    {"10011", 8},        {"10100", 9},        {"00111", 10},       {"01000", 11},
    {"001000", 12},      {"000011", 13},      {"110100", 14},      {"110101", 15},
    {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},
    {"0101000", 24},     {"0101011", 25},     {"0010011", 26},     {"0100100", 27},
    {"0011000", 28},     {"00000010", 29},    {"00000011", 30},    {"00011010", 31},
    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},    {"00010100", 35},
    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},
    {"00101101", 44},    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},
    {"00001011", 48},    {"01010010", 49},    {"01010011", 50},    {"01010100", 51},
    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},    {"01011000", 55},
    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},
    {"11011", 64},       {"10010", 128},      {"010111", 192},     {"0110111", 256},
    {"00110110", 320},   {"00110111", 384},   {"01100100", 448},   {"01100101", 512},
    {"01101000", 576},   {"01100111", 640},   {"011001100", 704},  {"011001101", 768},
    {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536},
    {"010011010", 1600}, {"011000", 1664},    {"010011011", 1728},
};

// Black runs, in the same order.
const CodeText blackCodes[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};

// The make-up codes 1792 to 2560 that white and black runs share, and the
// end-of-line code, eleven 0 bits and a 1, which either run table knows.
const CodeText sharedCodes[] = {
    {"00000001000", 1792},  {"00000001100", 1856},           {"00000001101", 1920},
    {"000000010010", 1984}, {"000000010011", 2048},          {"000000010100", 2112},
    {"000000010101", 2176}, {"000000010110", 2240},          {"000000010111", 2304},
    {"000000011100", 2368}, {"000000011101", 2432},          {"000000011110", 2496},
    {"000000011111", 2560}, {"000000000001", endOfLineCode},
};

const int modeBits = 7;
const int whiteBits = 12;
const int blackBits = 13;

} // namespace

// The code tables are indexed by the next width bits of the input: every
// slot whose index begins with a code holds that code (its length in bits, 0
// for a slot no code begins, and its value), so one look of width bits finds
// the code, and a look of n bits shifted to the width finds it when it is n
// bits long.
struct FaxCode {
    int16_t length;
    int16_t value;
};

namespace {

struct CodeTables {
    FaxCode mode[1 << modeBits];
    FaxCode white[1 << whiteBits];
    FaxCode black[1 << blackBits];
};

template <size_t N> void enter(FaxCode* table, int width, const CodeText (&codes)[N]) {
    for (const CodeText& code : codes) {
        int length = static_cast<int>(strlen(code.bits));
        int prefix = 0;
        for (int i = 0; i < length; ++i)
            prefix = prefix * 2 + (code.bits[i] - '0');
        int first = prefix << (width - length);
        int count = 1 << (width - length);
        for (int i = first; i < first + count; ++i)
            table[i] = {static_cast<int16_t>(length), static_cast<int16_t>(code.value)};
    }
}

const CodeTables& codeTables() {
    static const CodeTables tables = [] {
        CodeTables built = {};
        enter(built.mode, modeBits, modeCodes);
        enter(built.white, whiteBits, whiteCodes);
        enter(built.white, whiteBits, sharedCodes);
        enter(built.black, blackBits, blackCodes);
        enter(built.black, blackBits, sharedCodes);
        return built;
    }();
    return tables;
}

} // namespace

CCITTFaxStream::CCITTFaxStream(Stream* inner, int k, bool endOfLineParam, bool byteAlignParam,
                               int columnsParam, int rowsParam, bool endOfBlockParam,
                               bool blackIs1Param)
    : FilterStream(inner), encoding(k), endOfLine(endOfLineParam), byteAlign(byteAlignParam),
      columns(columnsParam), rows(rowsParam), endOfBlock(endOfBlockParam), blackIs1(blackIs1Param),
      input(inner), bitBuffer(0), bitCount(0), padBits(0), inputEnded(false), lastRunBad(false),
      ended(false), rowEndPending(false), nextTwoDimensional(k < 0), row(0), lineSize(0),
      codingLine(nullptr), referenceLine(nullptr), lastIndex(1), rowBytes(0), output(nullptr) {
    if (columns < 1 || columns > maxColumns) {
        reportError(getOffset(), "Bad Columns (%d) in CCITTFax stream", columns);
        ended = true;
        return;
    }
    // A row of single-pixel runs behind a white run of length 0 has
    // columns + 2 entries; two more let a row that runs past columns end.
    lineSize = columns + 4;
    codingLine = static_cast<int32_t*>(checkedAlloc(sizeof(int32_t) * lineSize));
    referenceLine = static_cast<int32_t*>(checkedAlloc(sizeof(int32_t) * (lineSize + 2)));
    rowBytes = (columns + 7) / 8;
    output = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(rowBytes)));
    codingLine[0] = 0;
    codingLine[1] = columns;
}

CCITTFaxStream::~CCITTFaxStream() {
    checkedFree(codingLine);
    checkedFree(referenceLine);
    checkedFree(output);
}

// Codes are read most significant bit first. look(n) shows the next n bits
// without using them; eat(n) uses them. Near the end of the data a look
// wider than what is left shows 0 bits behind it, so that a table indexed by
// the widest code still finds the shorter codes that fit; once every bit of
// the data is used, look gives -1.
int CCITTFaxStream::look(int n) {
    while (bitCount < n) {
        int c = inputEnded ? -1 : input.next();
        if (c < 0) {
            inputEnded = true;
            if (bitCount <= padBits)
                return -1;
            c = 0;
            padBits += 8;
        }
        bitBuffer = (bitBuffer << 8) | static_cast<uint32_t>(c);
        bitCount += 8;
    }
    if (bitCount <= padBits)
        return -1;
    return static_cast<int>((bitBuffer >> (bitCount - n)) & ((1u << n) - 1));
}

void CCITTFaxStream::eat(int n) {
    bitCount = bitCount > n ? bitCount - n : 0;
    if (padBits > bitCount)
        padBits = bitCount;
}

// With EncodedByteAlign each row's code begins on a byte boundary: the
// rest of the byte the row ended in is filler.
void CCITTFaxStream::alignToByte() {
    eat(bitCount % 8);
}

int CCITTFaxStream::zerosAhead(int most) {
    for (int n = 1; n <= most; ++n) {
        int bits = look(n);
        if (bits < 0)
            return -1;
        if (bits != 0)
            return n - 1;
    }
    return most;
}

// With EndOfBlock true the data ends with end-of-line codes, so looking a
// whole table width ahead never reads past it; without, or over the data of
// an inline image (whose "EI" follows it, and whose writer may have left the
// block end out), the data may end right behind the last code, so the look
// grows a bit at a time until a code matches. A bad code is reported
// with the bits of the widest look and nothing is eaten. A code that the
// data ends inside is the end of the data, even where the 0 bits made up
// behind it would complete one.
int CCITTFaxStream::readCode(const FaxCode* table, int width, const char* message) {
    int bits;
    if (endOfBlock && !input.readsByBytes()) {
        bits = look(width);
        if (bits < 0)
            return endOfData;
        const FaxCode& code = table[bits];
        if (code.length > bitCount - padBits || (code.length == 0 && bitCount - padBits < width))
            return endOfData;
        if (code.length > 0) {
            eat(code.length);
            return code.value;
        }
    } else {
        bits = 0;
        for (int n = 1; n <= width; ++n) {
            bits = look(n);
            if (bits < 0)
                return endOfData;
            if (bitCount - padBits < n)
                return endOfData;
            const FaxCode& code = table[bits << (width - n)];
            if (code.length == n) {
                eat(n);
                return code.value;
            }
        }
    }
    reportError(getOffset(), message, bits);
    return badCode;
}

int CCITTFaxStream::readMode() {
    return readCode(codeTables().mode, modeBits, "Bad two dim code (%04x) in CCITTFax stream");
}

// A run is a sum of codes: make-up codes (64 and more) go on until a
// terminating code (below 64) ends it. An end-of-line code or a bad code
// in their place ends the run too and adds its value (-2, -1) like a
// terminating code.
int CCITTFaxStream::readRun(bool white) {
    const CodeTables& tables = codeTables();
    int total = 0;
    for (;;) {
        int code =
            white ? readCode(tables.white, whiteBits, "Bad white code (%04x) in CCITTFax stream")
                  : readCode(tables.black, blackBits, "Bad black code (%04x) in CCITTFax stream");
        if (code == endOfData)
            return endOfData;
        lastRunBad = code == badCode;
        total += code;
        if (total > longestRun)
            total = longestRun;
        if (code < 64)
            return total;
    }
}

// An end-of-line code is eleven 0 bits and a 1. Encoders may put fill, any
// number of 0 bits, in front of it (to pad a row, or to end the code on a
// byte boundary): no code of a row begins with more than seven 0 bits, so
// eleven of them can only be fill or the code, and every 0 up to the next 1
// is skipped. 0 bits up to the end of the data are the end, not a code.
CCITTFaxStream::LineEnd CCITTFaxStream::skipEndOfLine() {
    int zeros = zerosAhead(11);
    if (zeros < 0)
        return LineEnd::endOfData;
    if (zeros < 11)
        return LineEnd::none;
    eat(11);
    for (;;) {
        int bit = look(1);
        if (bit < 0)
            return LineEnd::endOfData;
        eat(1);
        if (bit == 1)
            return LineEnd::code;
    }
}

// With K above 0 a bit behind each end-of-line code tells how the next row
// is coded: 1 for one-dimensional, 0 for two-dimensional.
void CCITTFaxStream::readTagBit() {
    nextTwoDimensional = look(1) == 0;
    eat(1);
}

void CCITTFaxStream::resetDecoder() {
    input.reset();
    bitBuffer = 0;
    bitCount = padBits = 0;
    inputEnded = false;
    ended = lineSize == 0;
    rowEndPending = false;
    row = 0;
    nextTwoDimensional = encoding < 0;
    if (ended)
        return;
    codingLine[0] = 0;
    codingLine[1] = columns;
    lastIndex = 1;
    if (skipEndOfLine() == LineEnd::endOfData) {
        ended = true;
        return;
    }
    if (encoding > 0)
        readTagBit();
}

// The end of a row (its end-of-line code, tag bit or end of the data) is
// read only when the next row is wanted: a reader that stops after the rows
// it needs leaves nothing behind them read.
bool CCITTFaxStream::refill() {
    if (rowEndPending) {
        rowEndPending = false;
        readRowEnd();
    }
    if (ended || !decodeRow())
        return false;
    paintRow();
    next = output;
    end = output + rowBytes;
    return true;
}

bool CCITTFaxStream::decodeRow() {
    bool decoded = nextTwoDimensional ? decodeTwoDimensional() : decodeOneDimensional();
    if (!decoded) {
        ended = true;
        return false;
    }
    int last = codingLine[lastIndex];
    if (last != columns)
        reportError(getOffset(), "CCITTFax row is wrong length (%d)", last);
    ++row;
    if (!endOfBlock && row == rows)
        ended = true;
    else
        rowEndPending = true;
    return true;
}

// A one-dimensional row is white and black runs in turn, from a white one
// (of length 0 when the row begins black), until the runs reach the end of
// the row.
bool CCITTFaxStream::decodeOneDimensional() {
    int a0 = 0;
    codingLine[0] = 0;
    bool previousRunBad = false;
    for (bool white = true;; white = !white) {
        if (a0 + 1 >= lineSize)
            return false;
        int run = readRun(white);
        // A bad code eats nothing: when the other colour cannot read on
        // either, nothing will.
        bool stuck = lastRunBad && previousRunBad;
        previousRunBad = lastRunBad;
        if (run == endOfData || stuck)
            return false;
        codingLine[a0 + 1] = codingLine[a0] + run;
        ++a0;
        if (codingLine[a0] >= columns)
            break;
    }
    lastIndex = a0;
    return true;
}

// A two-dimensional row is coded against the row before it, the reference
// line (all white before the first row). a0 is the last changing position
// coded, b1 the first change of the reference line to its right whose colour
// differs from a0's run:
// - vertical modes put the next change within 3 pixels of b1;
// - horizontal mode gives the next two runs in one-dimensional codes;
// - pass mode carries the current run on below the reference line's next
//   run (to b2, the change behind b1) without a change of its own.
bool CCITTFaxStream::decodeTwoDimensional() {
    int m = 0;
    for (; m < lastIndex && codingLine[m] < columns; ++m)
        referenceLine[m] = codingLine[m];
    referenceLine[m] = referenceLine[m + 1] = columns;

    int b1 = 1;
    int a0 = 0;
    int position = 0;
    codingLine[0] = 0;
    // Moves b1 past the change just coded, keeping its colour.
    auto passCodedChange = [&] {
        while (referenceLine[b1] <= codingLine[a0] && referenceLine[b1] < columns)
            b1 += 2;
    };
    while (codingLine[a0] < columns) {
        int mode = readMode();
        switch (mode) {
        case pass:
            if (referenceLine[b1] < columns) {
                position = referenceLine[b1 + 1];
                b1 += 2;
            }
            break;
        case horizontal: {
            if (a0 + 2 >= lineSize)
                return false;
            bool white = a0 % 2 == 0;
            int first = readRun(white);
            if (first == endOfData)
                return false;
            bool firstBad = lastRunBad;
            int second = readRun(!white);
            if (second == endOfData || (firstBad && lastRunBad))
                return false;
            codingLine[a0 + 1] = position + first;
            codingLine[a0 + 2] = codingLine[a0 + 1] + second;
            a0 += 2;
            position = codingLine[a0];
            passCodedChange();
            break;
        }
        case vertical0:
        case verticalRight1:
        case verticalRight2:
        case verticalRight3:
        case verticalLeft1:
        case verticalLeft2:
        case verticalLeft3: {
            if (a0 + 1 >= lineSize)
                return false;
            static const int shifts[] = {0, 0, 0, 1, -1, 2, -2, 3, -3};
            int shift = shifts[mode];
            ++a0;
            codingLine[a0] = referenceLine[b1] + shift;
            position = codingLine[a0];
            if (shift >= 0) {
                if (referenceLine[b1] < columns)
                    ++b1;
            } else {
                if (b1 == 0)
                    return false;
                --b1;
            }
            passCodedChange();
            break;
        }
        default: // a bad code (reported) or the end of the data
            return false;
        }
    }
    lastIndex = a0;
    return true;
}

// What follows a row: the alignment, the end-of-line code with its tag bit,
// and the end of the data: with EndOfBlock an end-of-facsimile block (two
// end-of-line codes) or, for Group 3, a return to control (six), else the end
// of the input (the Rows count needs no reading).
void CCITTFaxStream::readRowEnd() {
    // Where end-of-line codes are promised, fill that runs into the next
    // byte belongs to the code and stays for skipEndOfLine; otherwise the
    // rest of the byte is dropped first.
    if (byteAlign && !(endOfLine && zerosAhead(11) == 11))
        alignToByte();

    if (!endOfBlock) {
        LineEnd lineEnd = skipEndOfLine();
        if (lineEnd == LineEnd::endOfData)
            ended = true;
        else if (encoding > 0)
            readTagBit();
        return;
    }
    LineEnd first = skipEndOfLine();
    if (first == LineEnd::endOfData) {
        ended = true;
        return;
    }
    if (encoding > 0)
        readTagBit();
    if (first == LineEnd::none)
        return;
    LineEnd second = skipEndOfLine();
    if (second == LineEnd::endOfData) {
        ended = true;
    } else if (second == LineEnd::code) {
        if (encoding > 0)
            eat(1);
        for (int i = 0; encoding >= 0 && i < 4; ++i) {
            if (skipEndOfLine() != LineEnd::code) {
                reportError(getOffset(), "Bad RTC code in CCITTFax stream");
                eat(12);
            }
            if (encoding > 0)
                eat(1);
        }
        ended = true;
    }
}

// White runs become 1 bits over a row of 0s. Runs are cut to the row, and
// a change that steps back (malformed data) paints nothing.
void CCITTFaxStream::paintRow() {
    memset(output, 0, static_cast<size_t>(rowBytes));
    int x = 0;
    for (int i = 0; i < lastIndex && x < columns; ++i) {
        int endOfRun = codingLine[i + 1];
        if (endOfRun > columns)
            endOfRun = columns;
        if (endOfRun <= x)
            continue;
        if (i % 2 == 0) {
            for (; x < endOfRun && (x & 7); ++x)
                output[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            int wholeBytes = (endOfRun - x) >> 3;
            memset(output + (x >> 3), 0xff, static_cast<size_t>(wholeBytes));
            for (x += wholeBytes * 8; x < endOfRun; ++x)
                output[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        x = endOfRun;
    }
    if (blackIs1)
        for (int i = 0; i < rowBytes; ++i)
            output[i] = static_cast<uint8_t>(~output[i]);
}
