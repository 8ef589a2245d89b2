#include "stream/FlateStream.h"

#include "base/ErrorReport.h"
#include "stream/FileStream.h"

#include <cstring>

namespace {

// A length or distance symbol stands for a base value plus a number of extra
// bits, read least significant first right behind the symbol.
struct CodeRow {
    uint16_t base;
    uint8_t extraBits;
};

// Length symbols 257 to 285 give the lengths 3 to 258. The fixed code also
// has bit patterns for 286 and 287; they stand for a copy of nothing, whose
// distance is read all the same.
const CodeRow lengthRows[31] = {{3, 0},   {4, 0},  {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},
                                {10, 0},  {11, 1}, {13, 1},  {15, 1},  {17, 1},  {19, 2},  {23, 2},
                                {27, 2},  {31, 2}, {35, 3},  {43, 3},  {51, 3},  {59, 3},  {67, 4},
                                {83, 4},  {99, 4}, {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5},
                                {258, 0}, {0, 0},  {0, 0}};

// Distance symbols 0 to 29 give the distances 1 to 32768. The fixed code has
// five-bit patterns for 30 and 31 too, but no table entry: they are bad codes.
const CodeRow distanceRows[30] = {{1, 0},     {2, 0},     {3, 0},      {4, 0},      {5, 1},
                                  {7, 1},     {9, 2},     {13, 2},     {17, 3},     {25, 3},
                                  {33, 4},    {49, 4},    {65, 5},     {97, 5},     {129, 6},
                                  {193, 6},   {257, 7},   {385, 7},    {513, 8},    {769, 8},
                                  {1025, 9},  {1537, 9},  {2049, 10},  {3073, 10},  {4097, 11},
                                  {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13}};

// A dynamic block stores the lengths of the code-length code in this order, so
// that the lengths most often unused come last and can be left out.
const uint8_t codeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr uint32_t maxCodeBits = 15;
constexpr uint32_t maxMatchLength = 258;
constexpr uint32_t linkFlag = 0x10;
constexpr uint32_t lengthMask = 0x0f;
constexpr int valueShift = 5;

uint32_t reverseBits(uint32_t code, uint32_t n) {
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < n; ++i) {
        reversed = (reversed << 1) | (code & 1);
        code >>= 1;
    }
    return reversed;
}

} // namespace

FlateStream::FlateStream(Stream* inner, int predictorKind, int columns, int colors, int bits)
    : innerStream(inner), predictor(nullptr), next(window), end(window), wrapped(0), writePos(0),
      history(0), input{inner, dynamic_cast<FileStream*>(inner), 0, 0, 0}, compressedBlock(false),
      endOfBlock(true), endOfData(true), storedLength(0), heldCount(0), literalTable(nullptr),
      distanceTable(nullptr), refillStart(0), refillBase(0), refillIsOneUnit(false),
      bigDeltaCount(0), walk{0, 0, 0, 0}, frontierKnown(false), peekedAt(nullptr) {
    if (predictorKind != 1)
        predictor = new RowPredictor(this, predictorKind, columns, colors, bits);
}

FlateStream::~FlateStream() {
    delete predictor;
    delete innerStream;
}

StreamType FlateStream::getStreamKind() {
    return StreamType::Flate;
}

Stream* FlateStream::getSourceStream() {
    return innerStream->getSourceStream();
}

FILE* FlateStream::getSourceFile() {
    return innerStream->getSourceFile();
}

PdfDict* FlateStream::getStreamDict() {
    return innerStream->getStreamDict();
}

// The zlib header: CMF holds the method (8, deflate) in its low four bits and
// the window size above them; CMF * 256 + FLG is a multiple of 31; FLG bit 5
// asks for a preset dictionary, which a PDF stream cannot supply. The window
// size and the level bits are not needed: our window always has room for the
// largest distance. Any failure leaves a stream that delivers nothing.
void FlateStream::restart() {
    innerStream->restart();
    if (predictor)
        predictor->restart();
    next = end = window;
    wrapped = 0;
    endOfBlock = endOfData = true;
    input.buffer = 0;
    input.count = 0;
    input.fetched = 0;
    heldCount = 0;
    frontierKnown = false;
    peekedAt = nullptr;

    int cmf = input.nextByte();
    int flg = input.nextByte();
    if (cmf < 0 || flg < 0)
        return;
    if ((cmf & 0x0f) != 8) {
        reportError(input.position(), "Unknown compression method in flate stream");
        return;
    }
    if ((cmf * 256 + flg) % 31 != 0) {
        reportError(input.position(), "Bad FCHECK in flate stream");
        return;
    }
    if (flg & 0x20) {
        reportError(input.position(), "FDICT bit set in flate stream");
        return;
    }
    writePos = 0;
    history = 0;
    compressedBlock = false;
    storedLength = 0;
    endOfData = false;
}

int FlateStream::takeAfterRefill() {
    return refill() ? *next++ : -1;
}

int FlateStream::peekAfterRefill() {
    if (!refill())
        return -1;
    peekedAt = next;
    return *next;
}

bool FlateStream::refill() {
    peekedAt = nullptr;
    if (wrapped) {
        next = window;
        end = window + wrapped;
        wrapped = 0;
        return true;
    }
    releaseHeldMessages();
    while (!(endOfBlock && endOfData)) {
        decodeMore();
        if (next < end) {
            frontierKnown = true;
            return true;
        }
        releaseHeldMessages();
    }
    frontierKnown = false;
    return false;
}

// The offset of a decoder that works one unit at a time, as the reader would
// see it: behind the unit (a literal, a match, a piece of a stored block) that
// gave the last byte read, or the byte peeked at. Units end where unitDelta
// holds anything but notUnitEnd; the deltas add up from the pass's start.
int64_t FlateStream::getOffset() {
    if (!frontierKnown)
        return input.position();
    uint64_t unitEnd = input.consumed();
    if (!refillIsOneUnit) {
        uint32_t frontier = static_cast<uint32_t>(next - window) - (peekedAt == next ? 0 : 1);
        uint32_t upTo = (frontier - refillStart) & windowMask;
        // Readers go forward, so the walk goes on from where the last one
        // stopped.
        if (upTo < walk.unitStart)
            walk = {0, 0, refillBase, 0};
        for (; walk.index < windowSize; ++walk.index) {
            uint8_t d = unitDelta[(refillStart + walk.index) & windowMask];
            if (d == notUnitEnd)
                continue;
            if (walk.index >= upTo)
                break;
            walk.sum += d != bigDelta ? d : walk.big < bigDeltaCount ? bigDeltas[walk.big++] : 0;
            walk.unitStart = walk.index + 1;
        }
        uint8_t d = unitDelta[(refillStart + walk.index) & windowMask];
        unitEnd = walk.sum + (d != bigDelta              ? d
                              : walk.big < bigDeltaCount ? bigDeltas[walk.big]
                                                         : 0);
    }
    return input.position() - static_cast<int64_t>(input.consumed() - unitEnd);
}

void FlateStream::endStream() {
    endOfBlock = endOfData = true;
}

// Called when all pending output has been read, so the window from writePos
// on is free. One pass decodes at most the rest of one block, so that a block
// header (and its messages) comes only after the bytes of the block before.
// Huffman decoding stops once a match could no longer fit before the first
// unread byte; a stored block goes a piece of at most windowSize bytes per
// pass. Either way the output may run past the window's end, continuing at
// its start.
void FlateStream::decodeMore() {
    const uint32_t start = writePos;
    const uint32_t stop = start + (windowSize - maxMatchLength) < windowSize
                              ? start + (windowSize - maxMatchLength)
                              : windowSize;
    uint32_t out = start;
    refillStart = start;
    refillBase = input.consumed();
    refillIsOneUnit = false;
    bigDeltaCount = 0;
    walk = {0, 0, refillBase, 0};
    if (endOfBlock && !beginBlock()) {
        // Nothing decoded: the stream has ended.
    } else if (!compressedBlock) {
        out = copyStored(out);
        refillIsOneUnit = true;
    } else {
        out = decodeHuffman(start, out, stop);
    }
    next = window + start;
    if (out > windowSize) {
        end = window + windowSize;
        wrapped = out - windowSize;
    } else {
        end = window + out;
        wrapped = 0;
    }
    history = history + (out - start) < windowSize ? history + (out - start) : windowSize;
    writePos = out & windowMask;
}

// Input bits are used least significant first. Whole bytes still in the
// buffer come before the inner stream's, so a stored block's bytes are read
// in their order whichever way the bits were fetched.
inline int FlateStream::BitReader::nextByte() {
    if (count >= 8) {
        int c = static_cast<int>(buffer & 0xff);
        buffer >>= 8;
        count -= 8;
        return c;
    }
    ++fetched;
    return file ? file->getNextChar() : stream->getNextChar();
}

// A stored block starts at the next byte boundary.
inline void FlateStream::BitReader::dropToByte() {
    buffer >>= count & 7;
    count -= count & 7;
}

inline bool FlateStream::BitReader::pull() {
    int c = file ? file->getNextChar() : stream->getNextChar();
    if (c < 0)
        return false;
    ++fetched;
    buffer |= static_cast<uint64_t>(c) << count;
    count += 8;
    return true;
}

inline void FlateStream::BitReader::fill() {
    while (count <= 56) {
        int c = file->getNextChar();
        if (c < 0)
            return;
        ++fetched;
        buffer |= static_cast<uint64_t>(c) << count;
        count += 8;
    }
}

// At the end of the data every bit counts as read, as it would had the bits
// been fetched one at a time.
inline int FlateStream::BitReader::endOfInput() {
    buffer = 0;
    count = 0;
    return -1;
}

inline int FlateStream::BitReader::bits(uint32_t n) {
    if (count < n) {
        if (file)
            fill();
        else
            while (count < n && pull()) {
            }
        if (count < n)
            return endOfInput();
    }
    int value = static_cast<int>(buffer & ((1u << n) - 1));
    buffer >>= n;
    count -= n;
    return value;
}

// Huffman codes are packed starting with their most significant bit, so the
// table is indexed by the input bits as they come, reversed codes and all.
// Bits not yet fetched count as 0 in the lookup; the entry found stands only
// when its code is no longer than the bits at hand. No code can match once
// 15 bits are at hand without one.
inline int FlateStream::BitReader::symbol(const HuffmanTable& table) {
    if (file) {
        if (count < maxCodeBits)
            fill();
    } else {
        while (count < table.shortest) {
            if (!pull())
                return endOfInput();
        }
    }
    for (;;) {
        uint32_t entry = table.entries[buffer & ((1u << HuffmanTable::rootBits) - 1)];
        if (entry & linkFlag) {
            uint32_t index =
                (buffer >> HuffmanTable::rootBits) & ((1u << (entry & lengthMask)) - 1);
            entry = table.entries[(entry >> valueShift) + index];
        }
        uint32_t length = entry & lengthMask;
        if (length - 1 < count) {
            buffer >>= length;
            count -= length;
            return static_cast<int>(entry >> valueShift);
        }
        if (count >= maxCodeBits)
            return badCode;
        if (file || !pull())
            return endOfInput();
    }
}

int64_t FlateStream::BitReader::position() const {
    return (file ? file->getOffset() : stream->getOffset()) - static_cast<int64_t>(count >> 3);
}

inline int FlateStream::decodeSymbol(BitReader& in, const HuffmanTable& table) {
    int symbol = in.symbol(table);
    if (symbol != BitReader::badCode)
        return symbol;
    uint32_t code = takeBadCode(in);
    reportError(in.position(), "Bad code (%04x) in flate stream", code);
    return -1;
}

// The 15 bits that matched no code, as they were read: the first bit is the
// most significant.
uint32_t FlateStream::takeBadCode(BitReader& in) {
    uint32_t code =
        reverseBits(static_cast<uint32_t>(in.buffer) & ((1u << maxCodeBits) - 1), maxCodeBits);
    in.buffer >>= maxCodeBits;
    in.count -= maxCodeBits;
    return code;
}

// A block begins with three bits: the lowest marks the final block, the other
// two give its type (0 stored, 1 fixed codes, 2 codes in the block header,
// 3 not used).
bool FlateStream::beginBlock() {
    bool started = false;
    int header = input.bits(3);
    if (header >= 0) {
        if (header & 1)
            endOfData = true;
        switch (header >> 1) {
        case 0:
            started = readStoredHeader();
            break;
        case 1:
            compressedBlock = true;
            literalTable = &fixedLiteralTable();
            distanceTable = &fixedDistanceTable();
            started = true;
            break;
        case 2:
            compressedBlock = true;
            started = readDynamicTables();
            break;
        default:
            break;
        }
    }
    if (!started) {
        reportError(input.position(), "Bad block header in flate stream");
        endStream();
        return false;
    }
    endOfBlock = false;
    return true;
}

// A stored block starts on a byte boundary: the bits left in the current byte
// are dropped, and LEN and its complement NLEN follow as whole bytes, low byte
// first. A wrong NLEN is reported, but LEN is trusted.
bool FlateStream::readStoredHeader() {
    compressedBlock = false;
    input.dropToByte();
    int bytes[4];
    for (int& b : bytes)
        b = input.nextByte();
    if (bytes[0] < 0 || bytes[1] < 0 || bytes[2] < 0 || bytes[3] < 0)
        return false;
    uint32_t length = static_cast<uint32_t>(bytes[0] | (bytes[1] << 8));
    uint32_t complement = static_cast<uint32_t>(bytes[2] | (bytes[3] << 8));
    if (complement != (~length & 0xffff))
        reportError(input.position(), "Bad uncompressed block length in flate stream");
    storedLength = length;
    return true;
}

uint32_t FlateStream::copyStored(uint32_t out) {
    uint32_t n = storedLength < windowSize ? storedLength : windowSize;
    for (uint32_t i = 0; i < n; ++i) {
        int c = input.nextByte();
        if (c < 0) {
            // A piece is one unit: its bytes come after the message, as
            // from a decoder that reads the piece before handing it on.
            reportError(input.position(), "Unexpected end of file in flate stream");
            endStream();
            return out;
        }
        window[out++ & windowMask] = static_cast<uint8_t>(c);
    }
    storedLength -= n;
    if (storedLength == 0)
        endOfBlock = true;
    return out;
}

// A dynamic block header: the counts of literal/length codes (257 + 5 bits),
// distance codes (1 + 5 bits) and code-length codes (4 + 4 bits); three bits
// per code-length code; then the lengths of both codes in one sequence,
// written with the code-length code.
bool FlateStream::readDynamicTables() {
    int literals = input.bits(5);
    int distances = input.bits(5);
    int lengthCodes = input.bits(4);
    bool good = literals >= 0 && distances >= 0 && lengthCodes >= 0;
    if (good) {
        literals += 257;
        distances += 1;
        lengthCodes += 4;
        good = literals <= 288 && distances <= 30;
    }
    uint8_t lengthCodeLengths[19] = {0};
    for (int i = 0; good && i < lengthCodes; ++i) {
        int length = input.bits(3);
        good = length >= 0;
        if (good)
            lengthCodeLengths[codeLengthOrder[i]] = static_cast<uint8_t>(length);
    }
    // The distance table's storage is free until the code lengths are read.
    HuffmanTable& codeLengthTable = dynamicDistances;
    good = good && buildTable(codeLengthTable, lengthCodeLengths, 19) &&
           readCodeLengths(codeLengthTable, literals + distances) &&
           buildTable(dynamicLiterals, codeLengths, literals) &&
           buildTable(dynamicDistances, codeLengths + literals, distances);
    if (!good) {
        reportError(input.position(), "Bad dynamic code table in flate stream");
        return false;
    }
    literalTable = &dynamicLiterals;
    distanceTable = &dynamicDistances;
    return true;
}

// Code-length symbols 0 to 15 are lengths; 16 repeats the previous length
// (0 at the start) 3 to 6 times; 17 and 18 write 3 to 10 and 11 to 138 zeros.
// A run may cross from the literal/length lengths into the distance lengths,
// but not past the last of them.
bool FlateStream::readCodeLengths(const HuffmanTable& codeLengthTable, int count) {
    int stored = 0;
    int previous = 0;
    while (stored < count) {
        int symbol = decodeSymbol(input, codeLengthTable);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            codeLengths[stored++] = static_cast<uint8_t>(symbol);
            previous = symbol;
            continue;
        }
        int repeat;
        if (symbol == 16) {
            repeat = input.bits(2);
            repeat = repeat < 0 ? -1 : 3 + repeat;
        } else if (symbol == 17) {
            repeat = input.bits(3);
            repeat = repeat < 0 ? -1 : 3 + repeat;
            previous = 0;
        } else {
            repeat = input.bits(7);
            repeat = repeat < 0 ? -1 : 11 + repeat;
            previous = 0;
        }
        if (repeat < 0 || repeat > count - stored)
            return false;
        memset(codeLengths + stored, previous, static_cast<size_t>(repeat));
        stored += repeat;
    }
    return true;
}

// A length symbol is followed by its extra bits, the distance symbol and the
// distance's extra bits. Gives 0, or what the failed read gave.
inline int FlateStream::readMatch(BitReader& in, int symbol, uint32_t& length, uint32_t& distance) {
    const CodeRow& lengthRow = lengthRows[symbol - 257];
    int extra = in.bits(lengthRow.extraBits);
    if (extra < 0)
        return extra;
    length = lengthRow.base + static_cast<uint32_t>(extra);
    int distanceSymbol = in.symbol(*distanceTable);
    if (distanceSymbol < 0)
        return distanceSymbol;
    const CodeRow& distanceRow = distanceRows[distanceSymbol];
    extra = in.bits(distanceRow.extraBits);
    if (extra < 0)
        return extra;
    distance = distanceRow.base + static_cast<uint32_t>(extra);
    return 0;
}

// A match copies `length` bytes from `distance` bytes back, one after the
// other, so that a distance shorter than the length repeats the bytes it has
// just written. Most matches lie inside the window without wrapping; those
// take the bulk copies.
inline void FlateStream::copyMatch(uint32_t out, uint32_t length, uint32_t distance) {
    uint32_t from = (out - distance) & windowMask;
    if (from + length > windowSize || out + length > windowSize) {
        for (uint32_t i = 0; i < length; ++i)
            window[(out + i) & windowMask] = window[(from + i) & windowMask];
        return;
    }
    uint8_t* to = window + out;
    const uint8_t* source = window + from;
    if (distance >= length) {
        memmove(to, source, length);
    } else if (distance == 1) {
        memset(to, *source, length);
    } else {
        uint32_t i = 0;
        if (distance >= 8) {
            for (; i + 8 <= length; i += 8)
                memcpy(to + i, source + i, 8);
        }
        for (; i < length; ++i)
            to[i] = source[i];
    }
}

// A unit's last byte records the input it took since the unit before.
inline void FlateStream::markUnitEnd(uint32_t at, uint64_t consumed, uint64_t& lastUnitEnd) {
    uint64_t delta = consumed - lastUnitEnd;
    lastUnitEnd = consumed;
    if (delta < bigDelta) {
        unitDelta[at & windowMask] = static_cast<uint8_t>(delta);
        return;
    }
    unitDelta[at & windowMask] = bigDelta;
    bigDeltas[bigDeltaCount++] = delta;
}

inline void FlateStream::markUnit(uint32_t out, uint32_t length, uint64_t consumed,
                                  uint64_t& lastUnitEnd) {
    if (out + length <= windowSize) {
        memset(unitDelta + out, notUnitEnd, length - 1);
    } else {
        for (uint32_t i = 0; i + 1 < length; ++i)
            unitDelta[(out + i) & windowMask] = notUnitEnd;
    }
    markUnitEnd(out + length - 1, consumed, lastUnitEnd);
}

// Literals go straight into the window. A distance reaching before the first
// byte of this pass would copy bytes the stream never produced: that ends the
// stream. Every failure here ends the stream; its messages are held until the
// bytes decoded before it have been read.
uint32_t FlateStream::decodeHuffman(uint32_t start, uint32_t out, uint32_t stop) {
    const HuffmanTable& literals = *literalTable;
    BitReader in = input;
    uint64_t lastUnitEnd = refillBase;
    int failure = 0;
    while (out < stop && bigDeltaCount < maxBigDeltas) {
        int symbol = in.symbol(literals);
        if (symbol < 256) {
            if (symbol < 0) {
                failure = symbol;
                break;
            }
            window[out] = static_cast<uint8_t>(symbol);
            markUnitEnd(out++, in.consumed(), lastUnitEnd);
            continue;
        }
        if (symbol == 256) {
            endOfBlock = true;
            break;
        }
        uint32_t length = 0, distance = 0;
        failure = readMatch(in, symbol, length, distance);
        if (failure < 0)
            break;
        if (length == 0)
            continue;
        if (distance > history + (out - start)) {
            hold(HeldMessage::distanceTooFar, in.position(), 0);
            endStream();
            break;
        }
        copyMatch(out, length, distance);
        markUnit(out, length, in.consumed(), lastUnitEnd);
        out += length;
    }
    if (failure == BitReader::badCode) {
        // The bad code's bits are taken before the position is read, as in
        // decodeSymbol; as two arguments of one call their order would be
        // the compiler's choice.
        uint32_t code = takeBadCode(in);
        hold(HeldMessage::badCode, in.position(), code);
    }
    if (failure < 0) {
        hold(HeldMessage::truncated, in.position(), 0);
        endStream();
    }
    input = in;
    return out;
}

void FlateStream::hold(HeldMessage::Kind kind, int64_t pos, uint32_t code) {
    if (heldCount < static_cast<int>(sizeof held / sizeof held[0]))
        held[heldCount++] = {kind, pos, code};
}

// Held messages come out when the reader asks for more than was decoded
// before them, which is when a decoder that works one symbol at a time would
// have met the failure.
void FlateStream::releaseHeldMessages() {
    for (int i = 0; i < heldCount; ++i) {
        const HeldMessage& m = held[i];
        switch (m.kind) {
        case HeldMessage::badCode:
            reportError(m.pos, "Bad code (%04x) in flate stream", m.code);
            break;
        case HeldMessage::truncated:
            reportError(m.pos, "Unexpected end of file in flate stream");
            break;
        case HeldMessage::distanceTooFar:
            reportError(m.pos, "Copy distance too far back in flate stream");
            break;
        }
    }
    heldCount = 0;
}

// Canonical codes: the codes of one length are consecutive numbers given to
// the symbols in their order, and the first code of each length follows the
// last code of the length before, doubled. Lengths the data over-subscribes
// yield codes too wide for their length, which are left out; lengths it
// leaves incomplete leave bit patterns without a code. The result is always
// prefix-free, so each code fills its own entries of the table.
bool FlateStream::buildTable(HuffmanTable& table, const uint8_t* lengths, int count) {
    constexpr uint32_t rootSize = 1u << HuffmanTable::rootBits;
    constexpr uint32_t rootMask = rootSize - 1;
    uint32_t lengthCount[maxCodeBits + 1] = {0};
    for (int symbol = 0; symbol < count; ++symbol)
        ++lengthCount[lengths[symbol]];
    uint32_t nextCode[maxCodeBits + 1] = {0};
    uint32_t code = 0;
    for (uint32_t length = 1; length <= maxCodeBits; ++length) {
        code = (code + (length == 1 ? 0 : lengthCount[length - 1])) << 1;
        nextCode[length] = code;
    }

    // Each symbol's code, reversed into input order; the widest code under
    // each first-level slot sizes the slot's second-level table.
    uint32_t reversed[288 + 30];
    uint8_t widest[rootSize] = {0};
    for (int symbol = 0; symbol < count; ++symbol) {
        uint32_t length = lengths[symbol];
        if (length == 0)
            continue;
        uint32_t c = nextCode[length]++;
        if (c >= (1u << length)) {
            reversed[symbol] = ~0u;
            continue;
        }
        reversed[symbol] = reverseBits(c, length);
        uint8_t& w = widest[reversed[symbol] & rootMask];
        if (length > HuffmanTable::rootBits && length > w)
            w = static_cast<uint8_t>(length);
    }

    memset(table.entries, 0, sizeof table.entries);
    table.shortest = maxCodeBits;
    for (uint32_t length = maxCodeBits; length >= 1; --length) {
        if (lengthCount[length])
            table.shortest = static_cast<uint8_t>(length);
    }
    uint32_t used = rootSize;
    for (uint32_t slot = 0; slot < rootSize; ++slot) {
        if (!widest[slot])
            continue;
        uint32_t subBits = widest[slot] - HuffmanTable::rootBits;
        if (used + (1u << subBits) > HuffmanTable::capacity)
            return false;
        table.entries[slot] = static_cast<uint16_t>((used << valueShift) | linkFlag | subBits);
        used += 1u << subBits;
    }

    for (int symbol = 0; symbol < count; ++symbol) {
        uint32_t length = lengths[symbol];
        if (length == 0 || reversed[symbol] == ~0u)
            continue;
        uint16_t entry =
            static_cast<uint16_t>((static_cast<uint32_t>(symbol) << valueShift) | length);
        uint32_t bits = reversed[symbol];
        if (length <= HuffmanTable::rootBits) {
            for (uint32_t slot = bits; slot < rootSize; slot += 1u << length)
                table.entries[slot] = entry;
        } else {
            uint32_t link = table.entries[bits & rootMask];
            uint32_t base = link >> valueShift;
            uint32_t size = 1u << (link & lengthMask);
            for (uint32_t slot = bits >> HuffmanTable::rootBits; slot < size;
                 slot += 1u << (length - HuffmanTable::rootBits))
                table.entries[base + slot] = entry;
        }
    }
    return true;
}

// The fixed code: literals 0-143 take 8 bits, 144-255 9 bits, 256-279 7 bits,
// 280-287 8 bits; all 30 distance symbols take 5 bits.
const FlateStream::HuffmanTable& FlateStream::fixedLiteralTable() {
    static HuffmanTable table;
    static bool built = false;
    if (!built) {
        uint8_t lengths[288];
        memset(lengths, 8, 144);
        memset(lengths + 144, 9, 112);
        memset(lengths + 256, 7, 24);
        memset(lengths + 280, 8, 8);
        buildTable(table, lengths, 288);
        built = true;
    }
    return table;
}

const FlateStream::HuffmanTable& FlateStream::fixedDistanceTable() {
    static HuffmanTable table;
    static bool built = false;
    if (!built) {
        uint8_t lengths[30];
        memset(lengths, 5, 30);
        buildTable(table, lengths, 30);
        built = true;
    }
    return table;
}
