// The decoder of the FlateDecode filter: a two-byte zlib header followed by
// deflate data, read from an inner stream that this stream owns and deletes.
//
// Decoded bytes collect in a 32768-byte circular window that is at once the
// output handed to the reader and the history that back-references copy from.
// Whenever the pending output is used up, the refill decodes in bulk as much
// as the window can take without overwriting unread bytes (a pass); the
// per-byte read is an inline step through the pending output. Nothing is
// allocated per block or per byte, so even a stream that expands without end
// holds no more than the window, the input buffer and the tables, and
// decodes only as far as it is read.
//
// The compressed bytes collect in an input buffer, fetched in blocks unless
// the chain below ends in an inline image's data: there a byte is fetched
// only when one of its bits is needed, so the decoder never reads past the
// deflate data and the "EI" behind the image stays unread. The Adler-32
// trailer is never checked.
//
// However far decoding runs ahead, the reader sees what a decoder working one
// literal, match or stored piece (a unit) at a time would show: getOffset is
// the input offset just behind the unit that gave the last byte read (or
// peeked at), and a failure is reported only when the reader asks for the
// bytes behind the last good ones. The decoding loop keeps no record of
// units: the input of the current pass stays in the input buffer, and
// getOffset decodes the pass's symbols again, without output, up to the
// reader's byte. A pass ends before its input outgrows the buffer; readers go
// forward, so each walk goes on from where the last one stopped.
//
// With a Predictor other than 1 a RowPredictor, owned by this stream, sits on
// top and takes the decoded bytes a row at a time.
#pragma once

#include "stream/FilterStream.h"

#include <cstdint>

class FlateStream final : public FilterStream {
public:
    FlateStream(Stream* inner, int predictor, int columns, int colors, int bits);

    StreamType getStreamKind() override { return StreamType::Flate; }
    int64_t getOffset() override;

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

    // A place in the input: the bits of input[.. pos) not yet used, count of
    // them in buffer, next bit lowest.
    struct BitReader {
        uint64_t buffer;
        uint32_t count;
        uint32_t pos;
        // Input bytes fully or partly used: those before this index.
        uint32_t used() const { return pos - (count >> 3); }
    };

    // How far getOffset has decoded the pass again: the units before
    // unitStart (output bytes from the pass's start) are behind it, the last
    // of them began at lastStart and its input ended before lastEnd.
    struct Walk {
        BitReader at;
        uint32_t unitStart;
        uint32_t lastStart;
        uint32_t lastEnd;
    };

    static constexpr uint32_t windowSize = 32768;
    static constexpr uint32_t windowMask = windowSize - 1;
    static constexpr uint32_t inputSize = 16384;
    static constexpr int badCode = -2;
    static constexpr int matchUnit = 257; // decodeUnit's answer for a match

    bool refill() override;
    void resetDecoder() override;

    // Input.
    int64_t position(const BitReader& r);
    uint32_t makeRoom();
    bool fetchInput();
    int nextByte();
    void rewindToByte();
    template <bool fetch> bool pull(BitReader& r);
    template <bool fetch> int bits(BitReader& r, uint32_t n);
    template <bool fetch> int symbol(BitReader& r, const HuffmanTable& table);
    static int endOfInput(BitReader& r);
    static uint32_t takeBadCode(BitReader& r);
    int decodeSymbol(const HuffmanTable& table);

    // Blocks and units.
    void decodeMore();
    bool beginBlock();
    bool readStoredHeader();
    bool readDynamicTables();
    bool readCodeLengths(const HuffmanTable& codeLengthTable, int count);
    uint32_t copyStored(uint32_t out);
    uint32_t decodeHuffman(uint32_t start, uint32_t out, uint32_t stop);
    bool decodeFast(uint32_t start, uint32_t& out, uint32_t stop);
    bool decodeUnitCarefully(uint32_t start, uint32_t& out);
    template <bool fetch> int decodeUnit(BitReader& r, uint32_t& length, uint32_t& distance);
    inline void copyMatch(uint32_t out, uint32_t length, uint32_t distance);
    void endStream();
    uint32_t walkTo(uint32_t frontier);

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

    // Pending output: [next, end) in the window, then [window, window +
    // wrapped) when the last pass ran past the window's end.
    uint32_t wrapped;
    uint32_t writePos; // where the next decoded byte goes
    uint32_t history;  // bytes written since the restart, at most windowSize

    BitReader in;
    uint32_t inputEnd; // bytes held in input
    bool readAhead;    // input is fetched in blocks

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

    // The pass being read: where its output starts in the window, where its
    // first unit starts in the input, and whether it is one unit (a stored
    // piece) as a whole.
    uint32_t passStart;
    BitReader passBegin;
    bool passIsOneUnit;
    bool frontierKnown; // a pass has produced the bytes being read
    Walk walk;

    uint8_t input[inputSize];
    uint8_t window[windowSize];
};
