#include "png/DeflateEncoder.h"

#include "base/ByteString.h"
#include "base/Memory.h"
#include "png/Adler32.h"
#include "png/HuffmanCode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int windowSize = 32768;
constexpr int windowMask = windowSize - 1;
constexpr int hashBits = 15;
constexpr int hashSize = 1 << hashBits;
constexpr int minMatch = 3;
constexpr int maxMatch = 258;
// A three-byte match this far back costs more bits than three literals.
constexpr int tooFarForShortMatch = 4096;
// Symbols per block: the code of a block adapts to its own content, and its
// header costs little beside this many symbols.
constexpr int blockSymbols = 16383;
constexpr int endOfBlock = 256;
constexpr int literalLengthSymbols = 286;
constexpr int distanceSymbols = 30;
constexpr int codeLengthSymbols = 19;
constexpr int storedBlockMax = 65535;

// Length symbols 257 to 285: the first length of each and its extra bits;
// distance symbols 0 to 29 likewise.
const uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t distanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block header lists the code-length code.
const uint8_t codeLengthOrder[codeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};

// Symbol tables by value: the length symbol (0 to 28) of each length minus
// 3, and the distance symbol of each distance minus 1, the distances past
// 256 looked up by their value divided by 128.
struct SymbolTables {
    uint8_t lengthSymbol[256];
    uint8_t nearDistanceSymbol[256];
    uint8_t farDistanceSymbol[256];
    SymbolTables() {
        for (int s = 0; s < 29; ++s)
            for (int len = lengthBase[s]; len < lengthBase[s] + (1 << lengthExtra[s]) && len <= 258;
                 ++len)
                lengthSymbol[len - 3] = static_cast<uint8_t>(s);
        for (int s = 0; s < 30; ++s) {
            int first = distanceBase[s] - 1;
            int last = first + (1 << distanceExtra[s]);
            for (int d = first; d < last; ++d) {
                if (d < 256)
                    nearDistanceSymbol[d] = static_cast<uint8_t>(s);
                else
                    farDistanceSymbol[d >> 7] = static_cast<uint8_t>(s);
            }
        }
    }
    int distanceSymbol(int distance) const {
        int d = distance - 1;
        return d < 256 ? nearDistanceSymbol[d] : farDistanceSymbol[d >> 7];
    }
};

const SymbolTables& symbolTables() {
    static const SymbolTables tables;
    return tables;
}

// Deflate packs fields from the lowest bit of each byte upwards.
class BitSink {
public:
    explicit BitSink(ByteString* out) : out(out) {}
    ~BitSink() { flushBuffer(); }

    void put(uint32_t value, int bits) {
        accumulator |= static_cast<uint64_t>(value) << pending;
        pending += bits;
        if (pending >= 32) {
            for (int i = 0; i < 4; ++i)
                byte(static_cast<uint8_t>(accumulator >> (8 * i)));
            accumulator >>= 32;
            pending -= 32;
        }
    }
    // Pads with zero bits to the next byte boundary.
    void align() {
        while (pending > 0) {
            byte(static_cast<uint8_t>(accumulator));
            accumulator >>= 8;
            pending = pending > 8 ? pending - 8 : 0;
        }
        accumulator = 0;
    }
    void bytes(const uint8_t* p, size_t n) {
        flushBuffer();
        out->append(reinterpret_cast<const char*>(p), static_cast<int>(n));
    }
    // Bits written so far, for the alignment a stored block needs.
    int pendingBits() const { return pending; }

private:
    void byte(uint8_t b) {
        buffer[used++] = b;
        if (used == sizeof(buffer))
            flushBuffer();
    }
    void flushBuffer() {
        out->append(reinterpret_cast<const char*>(buffer), used);
        used = 0;
    }

    ByteString* out;
    uint64_t accumulator = 0;
    int pending = 0;
    uint8_t buffer[4096];
    int used = 0;
};

// One block's symbols: a literal (distance 0) or a match of a length and a
// distance, with the frequencies of the symbols they will be coded as.
struct BlockSymbols {
    uint16_t literalOrLength[blockSymbols];
    uint16_t distance[blockSymbols];
    int size = 0;
    // Sized for the fixed code's alphabets, whose last symbols never occur.
    uint32_t literalFrequency[288] = {};
    uint32_t distanceFrequency[32] = {};

    BlockSymbols() { literalFrequency[endOfBlock] = 1; }

    void literal(uint8_t b) {
        literalOrLength[size] = b;
        distance[size++] = 0;
        ++literalFrequency[b];
    }
    void match(int length, int dist) {
        literalOrLength[size] = static_cast<uint16_t>(length);
        distance[size++] = static_cast<uint16_t>(dist);
        ++literalFrequency[257 + symbolTables().lengthSymbol[length - 3]];
        ++distanceFrequency[symbolTables().distanceSymbol(dist)];
    }
    bool full() const { return size == blockSymbols; }
    void clear() {
        size = 0;
        std::fill(literalFrequency, literalFrequency + 288, 0);
        std::fill(distanceFrequency, distanceFrequency + 32, 0);
        literalFrequency[endOfBlock] = 1;
    }
};

// The run-length form of the code lengths in a dynamic block header: 16
// repeats the previous length 3 to 6 times, 17 gives 3 to 10 zeros, 18
// gives 11 to 138 zeros. The lengths of both alphabets form one sequence, and
// a run may cross from one into the other.
struct CodeLengthRuns {
    uint8_t symbol[literalLengthSymbols + distanceSymbols];
    uint8_t extra[literalLengthSymbols + distanceSymbols];
    int size = 0;
    uint32_t frequency[codeLengthSymbols] = {};

    void add(int s, int extraValue) {
        symbol[size] = static_cast<uint8_t>(s);
        extra[size++] = static_cast<uint8_t>(extraValue);
        ++frequency[s];
    }

    explicit CodeLengthRuns(const uint8_t* lengths, int n) {
        for (int i = 0; i < n;) {
            int len = lengths[i];
            int run = 1;
            while (i + run < n && lengths[i + run] == len)
                ++run;
            i += run;
            if (len == 0) {
                for (; run >= 11; run -= std::min(run, 138))
                    add(18, std::min(run, 138) - 11);
                if (run >= 3) {
                    add(17, run - 3);
                    run = 0;
                }
            } else {
                add(len, 0);
                --run;
                for (; run >= 3; run -= std::min(run, 6))
                    add(16, std::min(run, 6) - 3);
            }
            for (; run > 0; --run)
                add(len, 0);
        }
    }
};

int usedSymbols(const HuffmanCode& code, int minimum) {
    int n = code.symbolCount();
    while (n > minimum && code.length(n - 1) == 0)
        --n;
    return n;
}

uint64_t extraBitsOf(const BlockSymbols& block) {
    uint64_t bits = 0;
    for (int s = 0; s < 29; ++s)
        bits += static_cast<uint64_t>(block.literalFrequency[257 + s]) * lengthExtra[s];
    for (int s = 0; s < distanceSymbols; ++s)
        bits += static_cast<uint64_t>(block.distanceFrequency[s]) * distanceExtra[s];
    return bits;
}

const HuffmanCode& fixedLiteralCode() {
    static HuffmanCode code = [] {
        uint8_t lengths[288];
        for (int s = 0; s < 288; ++s)
            lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        HuffmanCode c;
        c.assign(lengths, 288);
        return c;
    }();
    return code;
}

const HuffmanCode& fixedDistanceCode() {
    static HuffmanCode code = [] {
        uint8_t lengths[30];
        std::fill(lengths, lengths + 30, 5);
        HuffmanCode c;
        c.assign(lengths, 30);
        return c;
    }();
    return code;
}

// Writes a block of symbols or a stored copy of the bytes they stand for,
// whichever takes fewer bits.
class BlockWriter {
public:
    explicit BlockWriter(BitSink* sink) : sink(sink) {}

    void write(const BlockSymbols& block, const uint8_t* raw, size_t rawLength, bool last) {
        literal.build(block.literalFrequency, literalLengthSymbols, 15);
        distance.build(block.distanceFrequency, distanceSymbols, 15);
        int literalCount = usedSymbols(literal, 257);
        int distanceCount = usedSymbols(distance, 1);
        uint8_t lengths[literalLengthSymbols + distanceSymbols];
        for (int s = 0; s < literalCount; ++s)
            lengths[s] = static_cast<uint8_t>(literal.length(s));
        for (int s = 0; s < distanceCount; ++s)
            lengths[literalCount + s] = static_cast<uint8_t>(distance.length(s));
        CodeLengthRuns runs(lengths, literalCount + distanceCount);
        HuffmanCode lengthCode;
        lengthCode.build(runs.frequency, codeLengthSymbols, 7);
        int orderCount = codeLengthSymbols;
        while (orderCount > 4 && lengthCode.length(codeLengthOrder[orderCount - 1]) == 0)
            --orderCount;

        uint64_t extra = extraBitsOf(block);
        uint64_t runBits = lengthCode.cost(runs.frequency) + 2 * runs.frequency[16] +
                           3 * runs.frequency[17] + 7 * runs.frequency[18];
        uint64_t dynamicBits = 3 + 14 + 3 * static_cast<uint64_t>(orderCount) + runBits +
                               literal.cost(block.literalFrequency) +
                               distance.cost(block.distanceFrequency) + extra;
        uint64_t fixedBits = 3 + fixedLiteralCode().cost(block.literalFrequency) +
                             fixedDistanceCode().cost(block.distanceFrequency) + extra;
        uint64_t storedBits = storedCost(rawLength);

        if (storedBits < dynamicBits && storedBits < fixedBits) {
            writeStored(raw, rawLength, last);
        } else if (fixedBits <= dynamicBits) {
            sink->put(last ? 1 : 0, 1);
            sink->put(1, 2);
            writeSymbols(block, fixedLiteralCode(), fixedDistanceCode());
        } else {
            sink->put(last ? 1 : 0, 1);
            sink->put(2, 2);
            sink->put(static_cast<uint32_t>(literalCount - 257), 5);
            sink->put(static_cast<uint32_t>(distanceCount - 1), 5);
            sink->put(static_cast<uint32_t>(orderCount - 4), 4);
            for (int i = 0; i < orderCount; ++i)
                sink->put(static_cast<uint32_t>(lengthCode.length(codeLengthOrder[i])), 3);
            for (int i = 0; i < runs.size; ++i) {
                int s = runs.symbol[i];
                sink->put(lengthCode.reversedCode(s), lengthCode.length(s));
                if (s >= 16)
                    sink->put(runs.extra[i], s == 16 ? 2 : s == 17 ? 3 : 7);
            }
            writeSymbols(block, literal, distance);
        }
    }

    // A stored block: the header bits, then the rest of the byte dropped,
    // the length and its complement, the bytes as they are.
    void writeStored(const uint8_t* raw, size_t rawLength, bool last) {
        do {
            size_t piece = std::min(rawLength, static_cast<size_t>(storedBlockMax));
            rawLength -= piece;
            bool lastPiece = last && rawLength == 0;
            sink->put(lastPiece ? 1 : 0, 1);
            sink->put(0, 2);
            sink->align();
            uint8_t header[4] = {static_cast<uint8_t>(piece), static_cast<uint8_t>(piece >> 8),
                                 static_cast<uint8_t>(~piece), static_cast<uint8_t>(~piece >> 8)};
            sink->bytes(header, 4);
            sink->bytes(raw, piece);
            raw += piece;
        } while (rawLength > 0);
    }

private:
    uint64_t storedCost(size_t rawLength) const {
        size_t pieces = rawLength / storedBlockMax + 1;
        // The first header starts where the stream stands; later ones on a
        // byte boundary, three bits and five of padding.
        uint64_t firstPadding = (8 - (sink->pendingBits() + 3) % 8) % 8;
        return 3 + firstPadding + 32 + (pieces - 1) * (8 + 32) +
               8 * static_cast<uint64_t>(rawLength);
    }

    void writeSymbols(const BlockSymbols& block, const HuffmanCode& lit, const HuffmanCode& dist) {
        const SymbolTables& tables = symbolTables();
        for (int i = 0; i < block.size; ++i) {
            int value = block.literalOrLength[i];
            int d = block.distance[i];
            if (!d) {
                sink->put(lit.reversedCode(value), lit.length(value));
                continue;
            }
            int ls = tables.lengthSymbol[value - 3];
            sink->put(lit.reversedCode(257 + ls), lit.length(257 + ls));
            if (lengthExtra[ls])
                sink->put(static_cast<uint32_t>(value - lengthBase[ls]), lengthExtra[ls]);
            int ds = tables.distanceSymbol(d);
            sink->put(dist.reversedCode(ds), dist.length(ds));
            if (distanceExtra[ds])
                sink->put(static_cast<uint32_t>(d - distanceBase[ds]), distanceExtra[ds]);
        }
        sink->put(lit.reversedCode(endOfBlock), lit.length(endOfBlock));
    }

    BitSink* sink;
    HuffmanCode literal;
    HuffmanCode distance;
};

// The hash chains: for each hash of three bytes the latest position that
// had it, and for each position of the window the one before with the same
// hash. Positions are indexes of the whole input.
class MatchFinder {
public:
    MatchFinder(const uint8_t* data, size_t length, const DeflateEncoder::Effort& effort)
        : data(data), length(length), effort(effort),
          head(static_cast<int32_t*>(checkedAlloc(hashSize * sizeof(int32_t)))),
          previous(static_cast<int32_t*>(checkedAlloc(windowSize * sizeof(int32_t)))) {
        std::fill(head, head + hashSize, -1);
    }
    ~MatchFinder() {
        checkedFree(head);
        checkedFree(previous);
    }
    MatchFinder(const MatchFinder&) = delete;
    MatchFinder& operator=(const MatchFinder&) = delete;

    // Enters the string at pos; returns the latest earlier position with the
    // same hash, or -1.
    int32_t insert(size_t pos) {
        if (pos + minMatch > length)
            return -1;
        uint32_t h = ((static_cast<uint32_t>(data[pos]) << 10) ^
                      (static_cast<uint32_t>(data[pos + 1]) << 5) ^ data[pos + 2]) &
                     (hashSize - 1);
        int32_t earlier = head[h];
        previous[pos & windowMask] = earlier;
        head[h] = static_cast<int32_t>(pos);
        return earlier;
    }

    // The longest match at pos along the chain from candidate, longer than
    // shorterThan; its length (below minMatch when none) and distance.
    int longest(size_t pos, int32_t candidate, int shorterThan, int* distance) const {
        int chain = effort.maxChain;
        if (shorterThan >= effort.goodLength)
            chain >>= 2;
        int limit = static_cast<int>(std::min(static_cast<size_t>(maxMatch), length - pos));
        int best = shorterThan;
        const uint8_t* here = data + pos;
        // The slot of the position one window back now holds pos itself.
        const int32_t lowest = pos >= windowSize ? static_cast<int32_t>(pos - windowSize + 1) : 0;
        while (candidate >= lowest && chain-- > 0) {
            const uint8_t* there = data + candidate;
            if (best < limit && there[best] == here[best] && there[0] == here[0] &&
                there[1] == here[1]) {
                int len = 2;
                while (len < limit && there[len] == here[len])
                    ++len;
                if (len > best) {
                    best = len;
                    *distance = static_cast<int>(pos - static_cast<size_t>(candidate));
                    if (len >= effort.niceLength || len >= limit)
                        break;
                }
            }
            int32_t next = previous[candidate & windowMask];
            if (next >= candidate)
                break;
            candidate = next;
        }
        return best;
    }

private:
    const uint8_t* data;
    size_t length;
    const DeflateEncoder::Effort& effort;
    int32_t* head;
    int32_t* previous;
};

} // namespace

void DeflateEncoder::compress(const uint8_t* data, size_t length, ByteString* out) const {
    BitSink sink(out);
    BlockWriter writer(&sink);
    BlockSymbols* block = new BlockSymbols;
    MatchFinder finder(data, length, effort);
    size_t blockStart = 0;

    auto flush = [&](size_t blockEnd, bool last) {
        writer.write(*block, data + blockStart, blockEnd - blockStart, last);
        block->clear();
        blockStart = blockEnd;
    };

    // Lazy evaluation: the match found at pos - 1 waits until the match at
    // pos is known; the longer of the two is taken.
    int previousLength = minMatch - 1;
    int previousDistance = 0;
    bool literalWaiting = false;
    size_t pos = 0;
    while (pos < length) {
        int32_t candidate = finder.insert(pos);
        int matchLength = minMatch - 1;
        int matchDistance = 0;
        if (candidate >= 0 && previousLength < effort.maxLazy &&
            pos - static_cast<size_t>(candidate) < windowSize) {
            matchLength = finder.longest(pos, candidate, minMatch - 1, &matchDistance);
            if (matchLength == minMatch && matchDistance > tooFarForShortMatch)
                matchLength = minMatch - 1;
        }
        if (previousLength >= minMatch && matchLength <= previousLength) {
            size_t matchEnd = pos - 1 + static_cast<size_t>(previousLength);
            block->match(previousLength, previousDistance);
            for (size_t p = pos + 1; p < matchEnd; ++p)
                finder.insert(p);
            pos = matchEnd;
            literalWaiting = false;
            previousLength = minMatch - 1;
            if (block->full())
                flush(pos, false);
            continue;
        }
        if (literalWaiting) {
            block->literal(data[pos - 1]);
            if (block->full())
                flush(pos, false);
        }
        literalWaiting = true;
        previousLength = matchLength;
        previousDistance = matchDistance;
        ++pos;
    }
    if (literalWaiting)
        block->literal(data[length - 1]);
    flush(length, true);
    sink.align();
    delete block;
}

// The zlib header: method 8 with a 32 KiB window (0x78), then the level
// hint "default" with the check bits that make the pair a multiple of 31.
void DeflateEncoder::compressZlib(const uint8_t* data, size_t length, ByteString* out) const {
    out->append(static_cast<char>(0x78));
    out->append(static_cast<char>(0x9c));
    compress(data, length, out);
    uint32_t sum = Adler32::of(data, length);
    for (int shift = 24; shift >= 0; shift -= 8)
        out->append(static_cast<char>((sum >> shift) & 0xff));
}
