#include "stream/FlateStream.h"

#include "base/ErrorReport.h"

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

// The low n bits of code (n at most 16) in the opposite order, through the
// reversal of its two bytes.
uint32_t reverseBits(uint32_t code, uint32_t n) {
    struct ByteReversal {
        uint8_t of[256];
        constexpr ByteReversal() : of() {
            for (int b = 0; b < 256; ++b)
                for (int i = 0; i < 8; ++i)
                    of[b] = static_cast<uint8_t>(of[b] | (((b >> i) & 1) << (7 - i)));
        }
    };
    static constexpr ByteReversal reversal;
    uint32_t both =
        (static_cast<uint32_t>(reversal.of[code & 0xff]) << 8) | reversal.of[(code >> 8) & 0xff];
    return both >> (16 - n);
}

// A table entry that decodes a literal: a symbol below 256 and a code
// length; links carry offsets of 1024 and more, and entry 0 marks no code.
inline bool isLiteral(uint32_t entry) {
    return entry - 1 < (256u << valueShift) - 1;
}

// Eight input bytes as one number, the first lowest.
inline uint64_t loadLittleEndian(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t word;
    memcpy(&word, p, sizeof word);
    return word;
#else
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | p[i];
    return word;
#endif
}

} // namespace

FlateStream::FlateStream(Stream* inner, int predictorKind, int columns, int colors, int bits)
    : FilterStream(inner), wrapped(0), writePos(0), history(0), in{0, 0, 0}, inputEnd(0),
      readAhead(mayReadAhead(inner)), compressedBlock(false), endOfBlock(true), endOfData(true),
      storedLength(0), heldCount(0), literalTable(nullptr), distanceTable(nullptr),
      passStart(0), passBegin{0, 0, 0}, passIsOneUnit(false),
      frontierKnown(false), walk{{0, 0, 0}, 0, 0, 0} {
    usePredictor(predictorKind, columns, colors, bits);
}

// The zlib header: CMF holds the method (8, deflate) in its low four bits and
// the window size above them; CMF * 256 + FLG is a multiple of 31; FLG bit 5
// asks for a preset dictionary, which a PDF stream cannot supply. The window
// size and the level bits are not needed: our window always has room for the
// largest distance. Any failure leaves a stream that delivers nothing.
void FlateStream::resetDecoder() {
    wrapped = 0;
    endOfBlock = endOfData = true;
    in = {0, 0, 0};
    inputEnd = 0;
    passBegin = in;
    passIsOneUnit = false;
    heldCount = 0;
    frontierKnown = false;

    int cmf = nextByte();
    int flg = nextByte();
    if (cmf < 0 || flg < 0)
        return;
    if ((cmf & 0x0f) != 8) {
        reportError(position(in), "Unknown compression method in flate stream");
        return;
    }
    if ((cmf * 256 + flg) % 31 != 0) {
        reportError(position(in), "Bad FCHECK in flate stream");
        return;
    }
    if (flg & 0x20) {
        reportError(position(in), "FDICT bit set in flate stream");
        return;
    }
    writePos = 0;
    history = 0;
    compressedBlock = false;
    storedLength = 0;
    endOfData = false;
}

bool FlateStream::refill() {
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

// The input offset behind the unit of the reader's byte: a stored piece ends
// where the input stands; a Huffman-coded unit is found by the walk.
int64_t FlateStream::getOffset() {
    if (!frontierKnown || passIsOneUnit)
        return position(in);
    uint32_t frontier = static_cast<uint32_t>(readerPosition() - window);
    uint32_t unitEnd = walkTo((frontier - passStart) & windowMask);
    return innerStream->getOffset() - static_cast<int64_t>(inputEnd - unitEnd);
}

// Decodes the pass's units again, without output, until the one that gave
// the output byte at frontier (counted from the pass's start); gives the
// input index behind it. Only units that the pass decoded are walked, so
// their input is at hand and none of them fails or ends the block.
uint32_t FlateStream::walkTo(uint32_t frontier) {
    if (frontier < walk.lastStart)
        walk = {passBegin, 0, 0, passBegin.used()};
    while (walk.unitStart <= frontier) {
        uint32_t length = 0, distance = 0;
        int unit = decodeUnit<false>(walk.at, length, distance);
        if (unit < 0 || unit == 256)
            break;
        walk.lastStart = walk.unitStart;
        walk.unitStart += unit == matchUnit ? length : 1;
        walk.lastEnd = walk.at.used();
    }
    return walk.lastEnd;
}

void FlateStream::endStream() {
    endOfBlock = endOfData = true;
}

// Called when all pending output has been read, so the window from writePos
// on is free. One pass decodes at most the rest of one block, so that a block
// header (and its messages) comes only after the bytes of the block before.
// Huffman decoding stops once a match could no longer fit before the first
// unread byte, or when the pass's input fills the input buffer; a stored
// block goes a piece of at most windowSize bytes per pass. Either way the
// output may run past the window's end, continuing at its start.
void FlateStream::decodeMore() {
    const uint32_t start = writePos;
    const uint32_t stop = start + (windowSize - maxMatchLength) < windowSize
                              ? start + (windowSize - maxMatchLength)
                              : windowSize;
    uint32_t out = start;
    passStart = start;
    passBegin = in;
    passIsOneUnit = false;
    if (endOfBlock && !beginBlock()) {
        // Nothing decoded: the stream has ended.
    } else if (!compressedBlock) {
        out = copyStored(out);
        passIsOneUnit = true;
    } else {
        passBegin = in;
        out = decodeHuffman(start, out, stop);
    }
    walk = {passBegin, 0, 0, passBegin.used()};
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

// The input buffer's byte at index i lies that far before the inner stream's
// offset as the buffer's end: every byte in the buffer came from the inner
// stream in order, and only a stored block's bytes go past it.
int64_t FlateStream::position(const BitReader& r) {
    return innerStream->getOffset() - static_cast<int64_t>(inputEnd - r.used());
}

// Bytes before the current pass and before the decoder's place are not
// needed again; they go when the buffer runs short of room. Only decoding
// makes room, and every pass starts the walk afresh when it is done.
uint32_t FlateStream::makeRoom() {
    if (inputSize - inputEnd < inputSize / 4) {
        uint32_t keep = passBegin.pos < in.used() ? passBegin.pos : in.used();
        if (keep > 0) {
            memmove(input, input + keep, inputEnd - keep);
            inputEnd -= keep;
            in.pos -= keep;
            passBegin.pos -= keep;
        }
    }
    return inputSize - inputEnd;
}

// Read ahead, as much as fits; otherwise one byte.
bool FlateStream::fetchInput() {
    uint32_t room = makeRoom();
    if (room == 0)
        return false;
    if (!readAhead) {
        int c = innerStream->getNextChar();
        if (c < 0)
            return false;
        input[inputEnd++] = static_cast<uint8_t>(c);
        return true;
    }
    int got = innerStream->read(input + inputEnd, static_cast<int>(room));
    inputEnd += static_cast<uint32_t>(got);
    return got > 0;
}

// Whole bytes, for the zlib and stored-block headers; the bit buffer is
// empty then.
int FlateStream::nextByte() {
    if (in.pos == inputEnd && !fetchInput())
        return -1;
    return input[in.pos++];
}

// A stored block starts at the next byte boundary: the bits left in the
// current byte are dropped, and whole bytes still in the bit buffer are put
// back, to be read in their order from the input buffer.
void FlateStream::rewindToByte() {
    in.pos = in.used();
    in.buffer = 0;
    in.count = 0;
}

// Input bits are used least significant first. The walk of getOffset reads
// only what the pass has fetched (fetch false).
template <bool fetch> inline bool FlateStream::pull(BitReader& r) {
    if (r.pos == inputEnd && !(fetch && fetchInput()))
        return false;
    r.buffer |= static_cast<uint64_t>(input[r.pos++]) << r.count;
    r.count += 8;
    return true;
}

// At the end of the data every bit counts as read, as it would had the bits
// been fetched one at a time.
int FlateStream::endOfInput(BitReader& r) {
    r.buffer = 0;
    r.count = 0;
    return -1;
}

// n bits, or -1 at the end of the data.
template <bool fetch> inline int FlateStream::bits(BitReader& r, uint32_t n) {
    while (r.count < n) {
        if (!pull<fetch>(r))
            return endOfInput(r);
    }
    int value = static_cast<int>(r.buffer & ((1u << n) - 1));
    r.buffer >>= n;
    r.count -= n;
    return value;
}

// Huffman codes are packed starting with their most significant bit, so the
// table is indexed by the input bits as they come, reversed codes and all.
// Bits not yet fetched count as 0 in the lookup; the entry found stands only
// when its code is no longer than the bits at hand. No code can match once
// 15 bits are at hand without one: that gives badCode, with those bits the
// lowest in the buffer; the end of the data gives -1.
template <bool fetch> inline int FlateStream::symbol(BitReader& r, const HuffmanTable& table) {
    while (r.count < table.shortest) {
        if (!pull<fetch>(r))
            return endOfInput(r);
    }
    for (;;) {
        uint32_t entry = table.entries[r.buffer & ((1u << HuffmanTable::rootBits) - 1)];
        if (entry & linkFlag) {
            uint32_t index =
                (r.buffer >> HuffmanTable::rootBits) & ((1u << (entry & lengthMask)) - 1);
            entry = table.entries[(entry >> valueShift) + index];
        }
        uint32_t length = entry & lengthMask;
        if (length - 1 < r.count) {
            r.buffer >>= length;
            r.count -= length;
            return static_cast<int>(entry >> valueShift);
        }
        if (r.count >= maxCodeBits)
            return badCode;
        if (!pull<fetch>(r))
            return endOfInput(r);
    }
}

int FlateStream::decodeSymbol(const HuffmanTable& table) {
    int s = symbol<true>(in, table);
    if (s != badCode)
        return s;
    uint32_t code = takeBadCode(in);
    reportError(position(in), "Bad code (%04x) in flate stream", code);
    return -1;
}

// The 15 bits that matched no code, as they were read: the first bit is the
// most significant.
uint32_t FlateStream::takeBadCode(BitReader& r) {
    uint32_t code =
        reverseBits(static_cast<uint32_t>(r.buffer) & ((1u << maxCodeBits) - 1), maxCodeBits);
    r.buffer >>= maxCodeBits;
    r.count -= maxCodeBits;
    return code;
}

// One unit of a Huffman-coded block: a literal (0 to 255), the end of the
// block (256), or a match (matchUnit): a length symbol, its extra bits, the
// distance symbol and the distance's extra bits. A failed read gives what
// it gave (-1 or badCode).
template <bool fetch>
inline int FlateStream::decodeUnit(BitReader& r, uint32_t& length, uint32_t& distance) {
    int s = symbol<fetch>(r, *literalTable);
    if (s <= 256)
        return s;
    const CodeRow& lengthRow = lengthRows[s - 257];
    int extra = bits<fetch>(r, lengthRow.extraBits);
    if (extra < 0)
        return extra;
    length = lengthRow.base + static_cast<uint32_t>(extra);
    int distanceSymbol = symbol<fetch>(r, *distanceTable);
    if (distanceSymbol < 0)
        return distanceSymbol;
    const CodeRow& distanceRow = distanceRows[distanceSymbol];
    extra = bits<fetch>(r, distanceRow.extraBits);
    if (extra < 0)
        return extra;
    distance = distanceRow.base + static_cast<uint32_t>(extra);
    return matchUnit;
}

// Units are decoded fast while the input buffer holds enough bytes for any
// unit; near the end of the input, over a stream read a byte at a time, and
// for every unit the fast loop leaves alone, one at a time and carefully.
uint32_t FlateStream::decodeHuffman(uint32_t start, uint32_t out, uint32_t stop) {
    while (out < stop) {
        if (inputEnd - in.pos < 8) {
            // A careful unit fetches at most seven bytes; without room for
            // them the pass ends here and the next one frees the room.
            if (makeRoom() < 8)
                break;
            if (readAhead)
                fetchInput();
        }
        if (inputEnd - in.pos >= 8 && decodeFast(start, out, stop))
            continue;
        if (!decodeUnitCarefully(start, out))
            break;
    }
    return out;
}

// Literals and matches, with the bits of a whole unit (at most 48) loaded
// before it, eight bytes at a time, from bytes known to be there. Stops, with the input at the
// unit's start, at any unit it leaves to the careful decoder (the end of the
// block, a copy of nothing, a bad code, a distance too far): then false.
bool FlateStream::decodeFast(uint32_t start, uint32_t& out, uint32_t stop) {
    const uint16_t* literals = literalTable->entries;
    const uint16_t* distances = distanceTable->entries;
    constexpr uint32_t rootMask = (1u << HuffmanTable::rootBits) - 1;
    const uint32_t fastEnd = inputEnd - 8;
    uint64_t buffer = in.buffer;
    uint32_t count = in.count;
    uint32_t pos = in.pos;
    uint32_t o = out;
    bool usual = true;
    while (o < stop && pos <= fastEnd) {
        // At least 56 bits at hand. The bits above count are those of the
        // bytes from pos on, or zeros, so that loading them again, here or
        // one byte at a time, changes nothing.
        buffer |= loadLittleEndian(input + pos) << count;
        pos += (63 - count) >> 3;
        count |= 56;
        const uint64_t unitBuffer = buffer;
        const uint32_t unitCount = count;
        uint32_t entry = literals[buffer & rootMask];
        if (entry & linkFlag)
            entry = literals[(entry >> valueShift) + ((buffer >> HuffmanTable::rootBits) &
                                                      ((1u << (entry & lengthMask)) - 1))];
        uint32_t length = entry & lengthMask;
        uint32_t value = entry >> valueShift;
        if (isLiteral(entry)) {
            buffer >>= length;
            count -= length;
            window[o++] = static_cast<uint8_t>(value);
            // With 41 bits still at hand two more literals need no refill.
            entry = literals[buffer & rootMask];
            if (isLiteral(entry) && o < stop) {
                buffer >>= entry & lengthMask;
                count -= entry & lengthMask;
                window[o++] = static_cast<uint8_t>(entry >> valueShift);
                entry = literals[buffer & rootMask];
                if (isLiteral(entry) && o < stop) {
                    buffer >>= entry & lengthMask;
                    count -= entry & lengthMask;
                    window[o++] = static_cast<uint8_t>(entry >> valueShift);
                }
            }
            continue;
        }
        if (value == 256 || length == 0 || value > 285) {
            usual = false;
            break;
        }
        buffer >>= length;
        count -= length;
        const CodeRow& lengthRow = lengthRows[value - 257];
        uint32_t matchLength =
            lengthRow.base + static_cast<uint32_t>(buffer & ((1u << lengthRow.extraBits) - 1));
        buffer >>= lengthRow.extraBits;
        count -= lengthRow.extraBits;
        entry = distances[buffer & rootMask];
        if (entry & linkFlag)
            entry = distances[(entry >> valueShift) + ((buffer >> HuffmanTable::rootBits) &
                                                       ((1u << (entry & lengthMask)) - 1))];
        length = entry & lengthMask;
        const CodeRow& distanceRow = distanceRows[entry >> valueShift];
        buffer >>= length;
        count -= length;
        uint32_t distance =
            distanceRow.base + static_cast<uint32_t>(buffer & ((1u << distanceRow.extraBits) - 1));
        buffer >>= distanceRow.extraBits;
        count -= distanceRow.extraBits;
        if (length == 0 || distance > history + (o - start)) {
            buffer = unitBuffer;
            count = unitCount;
            usual = false;
            break;
        }
        copyMatch(o, matchLength, distance);
        o += matchLength;
    }
    in = {buffer, count, pos};
    out = o;
    return usual;
}

// A block begins with three bits: the lowest marks the final block, the other
// two give its type (0 stored, 1 fixed codes, 2 codes in the block header,
// 3 not used).
bool FlateStream::beginBlock() {
    bool started = false;
    int header = bits<true>(in, 3);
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
        reportError(position(in), "Bad block header in flate stream");
        endStream();
        return false;
    }
    endOfBlock = false;
    return true;
}

// One unit, bit by bit, fetching input as it goes. False when the pass ends
// with it: at the end of the block, and at every failure, which ends the
// stream; its messages are held until the bytes decoded before it have been
// read. A distance reaching before the first byte since the restart would
// copy bytes the stream never produced.
bool FlateStream::decodeUnitCarefully(uint32_t start, uint32_t& out) {
    uint32_t length = 0, distance = 0;
    int unit = decodeUnit<true>(in, length, distance);
    if (unit >= 0 && unit < 256) {
        window[out++] = static_cast<uint8_t>(unit);
        return true;
    }
    if (unit == 256) {
        endOfBlock = true;
        return false;
    }
    if (unit == matchUnit) {
        if (length == 0)
            return true;
        if (distance <= history + (out - start)) {
            copyMatch(out, length, distance);
            out += length;
            return true;
        }
        hold(HeldMessage::distanceTooFar, position(in), 0);
        endStream();
        return false;
    }
    if (unit == badCode) {
        // The bad code's bits are taken before the position is read; as two
        // arguments of one call their order would be the compiler's choice.
        uint32_t code = takeBadCode(in);
        hold(HeldMessage::badCode, position(in), code);
    }
    hold(HeldMessage::truncated, position(in), 0);
    endStream();
    return false;
}

// A stored block starts on a byte boundary, and LEN and its complement NLEN
// follow as whole bytes, low byte first. A wrong NLEN is reported, but LEN
// is trusted.
bool FlateStream::readStoredHeader() {
    compressedBlock = false;
    rewindToByte();
    int bytes[4];
    for (int& b : bytes)
        b = nextByte();
    if (bytes[0] < 0 || bytes[1] < 0 || bytes[2] < 0 || bytes[3] < 0)
        return false;
    uint32_t length = static_cast<uint32_t>(bytes[0] | (bytes[1] << 8));
    uint32_t complement = static_cast<uint32_t>(bytes[2] | (bytes[3] << 8));
    if (complement != (~length & 0xffff))
        reportError(position(in), "Bad uncompressed block length in flate stream");
    storedLength = length;
    return true;
}

// The piece's bytes come from the input buffer first, then straight from the
// inner stream into the window: never more than the block holds.
uint32_t FlateStream::copyStored(uint32_t out) {
    uint32_t n = storedLength < windowSize ? storedLength : windowSize;
    uint32_t copied = 0;
    while (copied < n) {
        uint32_t at = (out + copied) & windowMask;
        uint32_t piece = n - copied < windowSize - at ? n - copied : windowSize - at;
        if (in.pos < inputEnd) {
            if (piece > inputEnd - in.pos)
                piece = inputEnd - in.pos;
            memcpy(window + at, input + in.pos, piece);
            in.pos += piece;
            copied += piece;
            continue;
        }
        int got = innerStream->read(window + at, static_cast<int>(piece));
        if (got <= 0) {
            // A piece is one unit: its bytes come after the message, as
            // from a decoder that reads the piece before handing it on.
            reportError(position(in), "Unexpected end of file in flate stream");
            endStream();
            return out + copied;
        }
        copied += static_cast<uint32_t>(got);
    }
    storedLength -= n;
    if (storedLength == 0)
        endOfBlock = true;
    return out + copied;
}

// A dynamic block header: the counts of literal/length codes (257 + 5 bits),
// distance codes (1 + 5 bits) and code-length codes (4 + 4 bits); three bits
// per code-length code; then the lengths of both codes in one sequence,
// written with the code-length code.
bool FlateStream::readDynamicTables() {
    int literals = bits<true>(in, 5);
    int distances = bits<true>(in, 5);
    int lengthCodes = bits<true>(in, 4);
    bool good = literals >= 0 && distances >= 0 && lengthCodes >= 0;
    if (good) {
        literals += 257;
        distances += 1;
        lengthCodes += 4;
        good = literals <= 288 && distances <= 30;
    }
    uint8_t lengthCodeLengths[19] = {0};
    for (int i = 0; good && i < lengthCodes; ++i) {
        int length = bits<true>(in, 3);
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
        reportError(position(in), "Bad dynamic code table in flate stream");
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
        int symbol = decodeSymbol(codeLengthTable);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            codeLengths[stored++] = static_cast<uint8_t>(symbol);
            previous = symbol;
            continue;
        }
        int repeat;
        if (symbol == 16) {
            repeat = bits<true>(in, 2);
            repeat = repeat < 0 ? -1 : 3 + repeat;
        } else if (symbol == 17) {
            repeat = bits<true>(in, 3);
            repeat = repeat < 0 ? -1 : 3 + repeat;
            previous = 0;
        } else {
            repeat = bits<true>(in, 7);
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

// A match copies `length` bytes from `distance` bytes back, one after the
// other, so that a distance shorter than the length repeats the bytes it has
// just written. Most matches lie inside the window without wrapping; those
// take bulk copies. An overlapping one goes eight bytes at a time, which is
// safe whenever every byte of a piece was written before the piece: from a
// distance of 8 on, and for a shorter distance once its pattern has been
// written out to a multiple of it of at least 8 bytes, which then serves as
// the distance.
inline void FlateStream::copyMatch(uint32_t out, uint32_t length, uint32_t distance) {
    uint32_t from = (out - distance) & windowMask;
    if (from + length > windowSize || out + length > windowSize) {
        for (uint32_t i = 0; i < length; ++i)
            window[(out + i) & windowMask] = window[(from + i) & windowMask];
        return;
    }
    uint8_t* to = window + out;
    if (distance >= length) {
        memmove(to, window + from, length);
        return;
    }
    // From here on the source lies just before the copy: a source that
    // wrapped would have run past the window's end.
    if (distance == 1) {
        memset(to, to[-1], length);
        return;
    }
    uint32_t i = 0;
    uint32_t step = distance;
    if (distance < 8) {
        step = distance * ((8 + distance - 1) / distance);
        for (; i < step && i < length; ++i)
            to[i] = to[static_cast<int32_t>(i) - static_cast<int32_t>(distance)];
    }
    const uint8_t* source = to - step;
    for (; i + 8 <= length; i += 8)
        memcpy(to + i, source + i, 8);
    for (; i < length; ++i)
        to[i] = source[i];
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
