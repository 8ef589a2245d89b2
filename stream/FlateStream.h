// The decoder of the FlateDecode filter: a two-byte zlib header followed by
// deflate data, read from an inner stream that this stream owns and deletes.
//
// Decoded bytes collect in a 32768-byte circular window that is at once the
// output handed to the reader and the history that back-references copy from.
// Whenever the pending output is used up, the refill decodes in bulk as much
// as the window can take without overwriting unread bytes; the per-byte read
// is an inline step through the pending output. Nothing is allocated per
// block or per byte, so even a stream that expands without end holds no more
// than the window and the tables, and decodes only as far as it is read.
//
// Over a file region the compressed bytes are fetched several at a time;
// over any other stream (an inline image's data, another filter) a byte is
// read only when one of its bits is needed, so the decoder never reads past
// the deflate data and the "EI" behind an inline image stays unread. The
// Adler-32 trailer is never checked.
//
// However far decoding runs ahead, the reader sees what a decoder working one
// literal, match or stored piece at a time would show: getOffset is the input
// offset just behind the unit that gave the last byte read (or peeked at),
// and a failure is reported only when the reader asks for the bytes behind
// the last good ones.
//
// With a Predictor other than 1 a RowPredictor, owned by this stream, sits on
// top: getNextChar and peekChar hand over to it and it pulls the decoded bytes
// through getRawChar.
#pragma once

#include "stream/RowPredictor.h"
#include "stream/Stream.h"

#include <cstdint>

class FileStream;

class FlateStream : public Stream {
public:
    FlateStream(Stream* inner, int predictor, int columns, int colors, int bits);
    ~FlateStream() override;

    FlateStream(const FlateStream&) = delete;
    FlateStream& operator=(const FlateStream&) = delete;

    StreamType getStreamKind() override;
    void restart() override;
    int getNextChar() override {
        if (predictor)
            return predictor->getNextChar();
        return next < end ? *next++ : takeAfterRefill();
    }
    int peekChar() override {
        if (predictor)
            return predictor->peekChar();
        if (next >= end)
            return peekAfterRefill();
        peekedAt = next;
        return *next;
    }
    int getRawChar() override { return next < end ? *next++ : takeAfterRefill(); }
    int64_t getOffset() override;
    Stream* getSourceStream() override;
    FILE* getSourceFile() override;
    PdfDict* getStreamDict() override;

private:
    // A decoding table for one alphabet. Each entry packs, from the low bit
    // up, the code length (4 bits; 0 marks bit patterns that no code starts),
    // a flag for a link to a second-level table (whose index width then sits
    // in the length field) and the symbol or the link's offset (11 bits).
    // The first-level table is indexed by the next rootBits input bits.
    struct HuffmanTable {
        static constexpr int rootBits = 10;
        static constexpr int capacity = 2048;
        uint16_t entries[capacity];
        uint8_t shortest; // no code is shorter: that many bits are read at once
    };

    static constexpr uint32_t windowSize = 32768;
    static constexpr uint32_t windowMask = windowSize - 1;

    int takeAfterRefill();
    int peekAfterRefill();
    bool refill();
    void decodeMore();
    uint32_t copyStored(uint32_t out);
    inline void markUnitEnd(uint32_t at, uint64_t consumed, uint64_t& lastUnitEnd);
    inline void markUnit(uint32_t out, uint32_t length, uint64_t consumed, uint64_t& lastUnitEnd);
    uint32_t decodeHuffman(uint32_t start, uint32_t out, uint32_t stop);
    inline void copyMatch(uint32_t out, uint32_t length, uint32_t distance);
    bool beginBlock();
    bool readStoredHeader();
    bool readDynamicTables();
    bool readCodeLengths(const HuffmanTable& codeLengthTable, int count);
    void endStream();

    // The compressed input. Over a file region, bytes are fetched ahead of
    // need, several at a time; over any other stream (an inline image's data
    // among them) a byte is read only when one of its bits is needed, so the
    // decoder never reads past the deflate data. Either way position() is the
    // offset of the next byte not yet used. The hot loop works on a copy of
    // the reader, kept in registers.
    struct BitReader {
        Stream* stream;
        // The stream again when it is a file region, whose inline byte read
        // saves a virtual call per compressed byte.
        FileStream* file;
        uint64_t buffer; // next bit lowest
        uint32_t count;
        uint64_t fetched; // bytes taken from the stream since the restart

        inline int nextByte();
        inline void dropToByte();
        inline bool pull();
        inline void fill();
        inline int endOfInput();
        // n bits, or -1 at the end of the data.
        inline int bits(uint32_t n);
        // A symbol, -1 at the end of the data or badCode when no code of up
        // to 15 bits matches (those bits are then the lowest in the buffer).
        inline int symbol(const HuffmanTable& table);
        int64_t position() const;
        // Input bytes used since the restart.
        uint64_t consumed() const { return fetched - (count >> 3); }
        static constexpr int badCode = -2;
    };

    inline int decodeSymbol(BitReader& in, const HuffmanTable& table);
    inline int readMatch(BitReader& in, int symbol, uint32_t& length, uint32_t& distance);
    static uint32_t takeBadCode(BitReader& in);

    // A failure met while decoding ahead, reported once the reader has taken
    // the bytes decoded before it.
    struct HeldMessage {
        enum Kind { badCode, truncated, distanceTooFar } kind;
        int64_t pos;
        uint32_t code;
    };
    void hold(HeldMessage::Kind kind, int64_t pos, uint32_t code);
    void releaseHeldMessages();

    static bool buildTable(HuffmanTable& table, const uint8_t* lengths, int count);
    static const HuffmanTable& fixedLiteralTable();
    static const HuffmanTable& fixedDistanceTable();

    Stream* innerStream;
    RowPredictor* predictor;

    // Pending output: [next, end) in the window, then [window, window +
    // wrapped) when the last refill ran past the window's end.
    uint8_t* next;
    uint8_t* end;
    uint32_t wrapped;
    uint32_t writePos; // where the next decoded byte goes
    uint32_t history;  // bytes written since the restart, at most windowSize

    BitReader input;

    bool compressedBlock;
    bool endOfBlock;
    bool endOfData; // the final block has begun, or an error ended the stream
    uint32_t storedLength;
    HeldMessage held[2];
    int heldCount;

    const HuffmanTable* literalTable;
    const HuffmanTable* distanceTable;
    HuffmanTable dynamicLiterals;
    HuffmanTable dynamicDistances; // also holds the code-length code while a header is read
    uint8_t codeLengths[288 + 30];

    // Input offsets as a decoder working one unit at a time would report
    // them (see getOffset): per window byte of this pass, notUnitEnd, or the
    // input bytes its unit took since the unit before (bigDelta: the next
    // entry of bigDeltas). A pass ends before bigDeltas overflows.
    static constexpr uint8_t notUnitEnd = 255;
    static constexpr uint8_t bigDelta = 254;
    static constexpr int maxBigDeltas = 16;
    uint32_t refillStart;
    uint64_t refillBase; // input used when the pass began
    bool refillIsOneUnit;
    uint64_t bigDeltas[maxBigDeltas];
    int bigDeltaCount;
    // How far getOffset last added up the deltas: the unit from unitStart
    // to index is not yet in sum, which holds big of the big deltas.
    struct Walk {
        uint32_t unitStart;
        uint32_t index;
        uint64_t sum;
        int big;
    } walk;
    bool frontierKnown;      // a pass has produced the bytes being read
    const uint8_t* peekedAt; // the byte last peeked at
    uint8_t unitDelta[windowSize];

    uint8_t window[windowSize];
};
