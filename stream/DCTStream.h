// The decoder of the DCTDecode filter: baseline sequential JPEG with Huffman
// coding and 8-bit samples, in one scan that interleaves every component. It
// delivers the image row by row, each pixel as one byte per component, after
// the colour transform the data asks for (YCbCr to RGB, YCCK to CMYK).
//
// The decoder holds one row of MCUs at a time: per component, MCU-height rows
// of the width rounded up to whole MCUs, each sample already replicated to
// the full resolution. A refill hands over one image row of interleaved
// pixels, colours converted, decoding the next MCU row when the current one
// is used up. Every
// step is integer arithmetic: a fixed-point inverse DCT and a fixed-point
// colour conversion. Restart parses the headers again from the start of the
// data; any failure ends the stream there, and the rows delivered before it
// stand.
//
// The image extraction never decodes JPEG data: it copies the encoded bytes
// from innerStream(). The encoded bytes come through a FilterInput: in
// blocks, except over a SubStream (an inline image's data, read on from the
// page's content), where a byte is read only when the decoder needs it, so
// nothing behind the end of the JPEG data is consumed.
#pragma once

#include "stream/FilterInput.h"
#include "stream/FilterStream.h"

#include <cstdint>

// One component of the frame.
struct DctComponent {
    int id;
    bool inScan;
    // Sampling factors, divided by the smallest of their direction once the
    // frame is known.
    int hSample;
    int vSample;
    int quantTable;
    int dcTable;
    int acTable;
    int64_t previousDc; // the DC predictor
};

// A Huffman table as its segment describes it: per code length 1 to 16 the
// index of the first symbol, the first code and the number of codes. The
// lookup table answers codes of up to lookupBits bits from that many bits
// at once (code length in the high byte, symbol in the low; 0 where the bits
// begin no code that short).
struct DctHuffmanTable {
    static constexpr int lookupBits = 9;
    uint8_t firstSymbol[17];
    uint16_t firstCode[17];
    uint16_t count[17];
    uint8_t symbols[256];
    uint16_t lookup[1 << lookupBits];
};

class DCTStream : public FilterStream {
public:
    // Takes over inner.
    explicit DCTStream(Stream* inner);
    ~DCTStream() override;

    StreamType getStreamKind() override { return StreamType::DCT; }
    // The position just behind the last encoded byte the decoder used.
    int64_t getOffset() override;

    // The encoded data, for the image extraction.
    Stream* innerStream() const { return FilterStream::innerStream; }

    static constexpr int maxComponents = 4;
    static constexpr int maxTables = 4;
    static constexpr int maxSampling = 4;

protected:
    bool refill() override;
    void resetDecoder() override;

private:
    // What stopped the fetching of entropy-coded bytes.
    enum class CodedStop { none, endOfData, marker };

    int inputByte() { return input.next(); }
    int readWord();
    bool skipBytes(int count);

    bool parseHeaders();
    int nextMarker();
    bool readFrameHeader();
    bool readScanHeader();
    bool readQuantTables();
    bool readHuffmanTables();
    bool readRestartInterval();
    bool readAdobeMarker();
    bool skipSegment();
    void computeMcuSize();
    void allocateRows();
    void freeRows();

    void resetRestartState();
    bool decodeMcuRow();
    bool readRestartMarker();
    bool decodeMcu(int x1);
    void placeBlock(int component, int x, int y, int hRep, int vRep, const uint8_t* samples);
    void convertRow(const uint8_t* y0, const uint8_t* cb0, const uint8_t* cr0, const uint8_t* k);
    void checkTrailer();
    void buildRowOutput();

    void fillBits();
    inline bool needBits(int n);
    void failCodedData();
    inline unsigned takeBits(int n);
    inline bool decodeSymbol(const DctHuffmanTable& table, int* symbol);
    bool decodeLongSymbol(const DctHuffmanTable& table, int* symbol);
    inline bool readAmplitude(int size, int* value);
    bool decodeBlock(DctComponent& comp, uint8_t* samples);

    static void buildLookup(DctHuffmanTable& table);
    // largest: the largest magnitude among the coefficients.
    static void inverseDct(const int* coefficients, int largest, uint8_t* samples);

    FilterInput input;

    int width;
    int height;
    int mcuWidth;
    int mcuHeight;
    DctComponent components[maxComponents];
    int componentCount;
    int colorTransform;
    bool adobeSeen;
    int restartInterval;
    uint8_t quantTables[maxTables][64];
    DctHuffmanTable dcTables[maxTables];
    DctHuffmanTable acTables[maxTables];

    // The current MCU row: per component mcuHeight rows of rowWidth samples.
    uint8_t* rows[maxComponents];
    int rowWidth;
    int rowsAllocated; // components with rows
    // Image rows decoded so far; y = height at the end or after a failure.
    int y;
    int rowInMcuRow; // next row of the MCU row to deliver
    uint8_t* output; // one image row of interleaved pixels
    int outputSize;

    int restartCounter;
    int expectedRestart;

    uint64_t bitBuffer; // next bit highest
    int bitCount;
    CodedStop codedStop;
    int pendingMarker; // the code behind the 0xFF that stopped the fetching
};
