#include "stream/DCTStream.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"

#include <cstring>

namespace {

// Position k of the coded coefficient sequence is the natural (row-major)
// index zigzag[k]: the coefficients are sent from low to high frequency.
const uint8_t zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                            12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                            35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                            58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A sum as a sample: 0 below the range, 255 above it. (The same as a table
// of 768 entries over -256..511, with the index held inside the table.)
template <class Int> inline uint8_t clip(Int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Dequantised coefficients of real data stay within a few thousand; the
// bound keeps a corrupt amplitude times a DC sum of many blocks within what
// the 64-bit transform below can take without overflow.
const int64_t coefficientLimit = 1 << 24;
// No sum or product of the transform leaves 32 bits while every coefficient
// of the block is within this bound (the largest is below 1.4 * 2^30), so
// such a block, and real data has no other, takes the 32-bit transform.
const int narrowCoefficientLimit = 4096;

inline int boundedCoefficient(int64_t v) {
    if (v > coefficientLimit)
        return static_cast<int>(coefficientLimit);
    if (v < -coefficientLimit)
        return static_cast<int>(-coefficientLimit);
    return static_cast<int>(v);
}

template <class Int> inline Int halfSum(Int a, Int b) {
    return (a + b + 1) >> 1;
}
template <class Int> inline Int halfDifference(Int a, Int b) {
    return (a - b + 1) >> 1;
}

// One pass of the inverse DCT over eight values at stride apart, in fixed
// point with 12-bit constants (sqrt 2 is 5793, sqrt 2 / 2 is 2896, and the
// cosine and sine of pi/16, 3pi/16 and 6pi/16 follow). The row pass keeps
// four more bits of precision than the column pass and rounds by 8 bits
// where the column pass rounds by 12. In 64 bits no coefficient the decoder
// lets through can overflow the sums.
template <class Int, bool rowPass> void idctPass(Int* p, int stride) {
    const Int round = rowPass ? 128 : 2048;
    const int shift = rowPass ? 8 : 12;
    if (!p[stride] && !p[2 * stride] && !p[3 * stride] && !p[4 * stride] && !p[5 * stride] &&
        !p[6 * stride] && !p[7 * stride]) {
        // Only the first value: every rotation below gives 0 and the four
        // half-sums and half-differences halve it twice, alike for all eight.
        Int v = (((((5793 * p[0] + round) >> shift) + 1) >> 1) + 1) >> 1;
        for (int i = 0; i < 8; ++i)
            p[i * stride] = v;
        return;
    }
    Int s0 = (5793 * p[0] + round) >> shift;
    Int s1 = (5793 * p[4 * stride] + round) >> shift;
    Int s2 = p[2 * stride];
    Int s3 = p[6 * stride];
    Int s4 = (2896 * (p[stride] - p[7 * stride]) + round) >> shift;
    Int s7 = (2896 * (p[stride] + p[7 * stride]) + round) >> shift;
    Int s5 = rowPass ? p[3 * stride] * 16 : p[3 * stride];
    Int s6 = rowPass ? p[5 * stride] * 16 : p[5 * stride];

    Int t = halfSum(s0, s1);
    s1 = halfDifference(s0, s1);
    s0 = t;
    t = (3784 * s2 + 1567 * s3 + round) >> shift;
    s2 = (1567 * s2 - 3784 * s3 + round) >> shift;
    s3 = t;
    t = halfSum(s4, s6);
    s6 = halfDifference(s4, s6);
    s4 = t;
    t = halfSum(s7, s5);
    s5 = halfDifference(s7, s5);
    s7 = t;

    t = halfSum(s0, s3);
    s3 = halfDifference(s0, s3);
    s0 = t;
    t = halfSum(s1, s2);
    s2 = halfDifference(s1, s2);
    s1 = t;
    t = (2276 * s4 + 3406 * s7 + 2048) >> 12;
    s4 = (3406 * s4 - 2276 * s7 + 2048) >> 12;
    s7 = t;
    t = (799 * s5 + 4017 * s6 + 2048) >> 12;
    s5 = (4017 * s5 - 799 * s6 + 2048) >> 12;
    s6 = t;

    p[0] = s0 + s7;
    p[7 * stride] = s0 - s7;
    p[stride] = s1 + s6;
    p[6 * stride] = s1 - s6;
    p[2 * stride] = s2 + s5;
    p[5 * stride] = s2 - s5;
    p[3 * stride] = s3 + s4;
    p[4 * stride] = s3 - s4;
}

template <class Int> void inverseTransform(const int* coefficients, uint8_t* samples) {
    Int p[64];
    for (int i = 0; i < 64; ++i)
        p[i] = coefficients[i];
    for (int row = 0; row < 8; ++row)
        idctPass<Int, true>(p + 8 * row, 1);
    for (int col = 0; col < 8; ++col)
        idctPass<Int, false>(p + col, 8);
    for (int i = 0; i < 64; ++i)
        samples[i] = clip(128 + ((p[i] + 8) >> 4));
}

} // namespace

DCTStream::DCTStream(Stream* inner)
    : FilterStream(inner), input(inner), width(0), height(0), mcuWidth(0), mcuHeight(0),
      componentCount(0), colorTransform(0), adobeSeen(false), restartInterval(0), rows{},
      rowWidth(0), rowsAllocated(0), y(0), rowInMcuRow(0), output(nullptr), outputSize(0),
      restartCounter(0), expectedRestart(0xd0), bitBuffer(0), bitCount(0),
      codedStop(CodedStop::none), pendingMarker(0) {
    memset(components, 0, sizeof(components));
    memset(quantTables, 0, sizeof(quantTables));
    memset(dcTables, 0, sizeof(dcTables));
    memset(acTables, 0, sizeof(acTables));
}

DCTStream::~DCTStream() {
    freeRows();
}

int64_t DCTStream::getOffset() {
    return input.offset();
}

// ---------------------------------------------------------------------------
// Encoded input

// Segment fields of 16 bits come high byte first; -1 when the data ends.
int DCTStream::readWord() {
    int high = inputByte();
    int low = inputByte();
    if (high < 0 || low < 0)
        return -1;
    return (high << 8) | low;
}

bool DCTStream::skipBytes(int count) {
    for (int i = 0; i < count; ++i)
        if (inputByte() < 0)
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Markers and header segments
//
// The data is a sequence of segments, each introduced by a marker: 0xFF and
// a code byte. Any number of 0xFF fill bytes may precede the code; 0xFF 0x00
// is not a marker but a data byte 0xFF stuffed into entropy-coded data, so
// the search goes on behind it. Everything up to the start of scan (SOS)
// describes the image; the entropy-coded data follows the scan header.

int DCTStream::nextMarker() {
    for (;;) {
        int c;
        do
            c = inputByte();
        while (c >= 0 && c != 0xff);
        if (c < 0)
            return -1;
        do
            c = inputByte();
        while (c == 0xff);
        if (c < 0)
            return -1;
        if (c != 0)
            return c;
    }
}

void DCTStream::resetDecoder() {
    input.reset();
    freeRows();
    y = 0;
    height = 0;
    if (!parseHeaders()) {
        height = 0;
        return;
    }
    expectedRestart = 0xd0;
    resetRestartState();
}

bool DCTStream::parseHeaders() {
    width = height = componentCount = 0;
    colorTransform = 0;
    adobeSeen = false;
    restartInterval = 0;
    for (bool scanRead = false; !scanRead;) {
        int marker = nextMarker();
        bool ok = true;
        switch (marker) {
        case 0xd8: // start of image
            break;
        case 0xc0: // baseline frame
            ok = readFrameHeader();
            break;
        case 0xc4:
            ok = readHuffmanTables();
            break;
        case 0xda:
            ok = readScanHeader();
            scanRead = true;
            break;
        case 0xdb:
            ok = readQuantTables();
            break;
        case 0xdd:
            ok = readRestartInterval();
            break;
        case 0xee:
            ok = readAdobeMarker();
            break;
        case -1:
            reportError(getOffset(), "Bad DCT header");
            return false;
        default:
            // APPn, JPGn and comments carry nothing the decoder needs.
            if (marker >= 0xe0) {
                ok = skipSegment();
            } else {
                reportError(getOffset(), "Unknown DCT marker <%02x>", marker);
                return false;
            }
            break;
        }
        if (!ok)
            return false;
    }
    if (componentCount == 0) {
        // A scan without a frame before it has no image to fill.
        reportError(getOffset(), "Bad DCT header");
        return false;
    }
    computeMcuSize();
    allocateRows();
    if (!adobeSeen && componentCount == 3 && components[0].id == 1 && components[1].id == 2 &&
        components[2].id == 3)
        colorTransform = 1;
    rowInMcuRow = mcuHeight;
    return true;
}

// A segment that the data cuts short leaves no header to work with.
#define HEADER_BYTE(var)                                                                           \
    int var = inputByte();                                                                         \
    if (var < 0) {                                                                                 \
        reportError(getOffset(), "Bad DCT header");                                                \
        return false;                                                                              \
    }
#define HEADER_WORD(var)                                                                           \
    int var = readWord();                                                                          \
    if (var < 0) {                                                                                 \
        reportError(getOffset(), "Bad DCT header");                                                \
        return false;                                                                              \
    }

// Frame header: length, sample precision, height, width, component count,
// then per component its identifier, its sampling factors (horizontal in
// the high four bits) and its quantisation table. The row buffers are sized
// from these values, so a size of 0, more than four components, a sampling
// factor outside 1 to 4 or a table index above 3 are refused here.
bool DCTStream::readFrameHeader() {
    HEADER_WORD(length);
    (void)length;
    HEADER_BYTE(precision);
    HEADER_WORD(frameHeight);
    HEADER_WORD(frameWidth);
    HEADER_BYTE(count);
    if (precision != 8) {
        reportError(getOffset(), "Bad DCT precision %d", precision);
        return false;
    }
    if (frameHeight == 0 || frameWidth == 0 || count < 1 || count > maxComponents) {
        reportError(getOffset(), "Bad DCT header");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        HEADER_BYTE(id);
        HEADER_BYTE(sampling);
        HEADER_BYTE(table);
        DctComponent& comp = components[i];
        comp.id = id;
        comp.hSample = sampling >> 4;
        comp.vSample = sampling & 0x0f;
        comp.quantTable = table;
        comp.inScan = false;
        comp.dcTable = comp.acTable = 0;
        if (comp.hSample < 1 || comp.hSample > maxSampling || comp.vSample < 1 ||
            comp.vSample > maxSampling || table >= maxTables) {
            reportError(getOffset(), "Bad DCT header");
            return false;
        }
    }
    height = frameHeight;
    width = frameWidth;
    componentCount = count;
    return true;
}

// Scan header: length, component count, per component its identifier and
// its DC and AC table indices (four bits each), then the spectral selection
// and successive approximation bytes, which baseline data leaves at their
// only values.
bool DCTStream::readScanHeader() {
    HEADER_WORD(length);
    HEADER_BYTE(count);
    if (length - 3 != 2 * count + 3 || count > maxComponents) {
        reportError(getOffset(), "Bad DCT scan info block");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        HEADER_BYTE(id);
        HEADER_BYTE(tables);
        int found = -1;
        for (int j = 0; j < componentCount && found < 0; ++j)
            if (components[j].id == id)
                found = j;
        if (found < 0) {
            reportError(getOffset(), "Bad DCT component ID in scan info block");
            return false;
        }
        if ((tables >> 4) >= maxTables || (tables & 0x0f) >= maxTables) {
            reportError(getOffset(), "Bad DCT scan info block");
            return false;
        }
        components[found].dcTable = tables >> 4;
        components[found].acTable = tables & 0x0f;
        components[found].inScan = true;
    }
    if (!skipBytes(3)) {
        reportError(getOffset(), "Bad DCT header");
        return false;
    }
    return true;
}

// Quantisation tables: per table a byte of precision (high four bits, 0 for
// 8-bit entries) and index, then 64 entries in zigzag order.
bool DCTStream::readQuantTables() {
    HEADER_WORD(length);
    for (int left = length - 2; left > 0; left -= 65) {
        HEADER_BYTE(index);
        if (index >= maxTables) {
            reportError(getOffset(), "Bad DCT quantization table");
            return false;
        }
        for (int k = 0; k < 64; ++k) {
            HEADER_BYTE(entry);
            quantTables[index][zigzag[k]] = static_cast<uint8_t>(entry);
        }
    }
    return true;
}

// Huffman tables: per table a byte of class (0x10 for AC) and index, the
// number of codes of each length 1 to 16, then the symbols in code order.
// The codes are canonical: those of one length are consecutive numbers, and
// the first code of the next length is (last code + 1) * 2.
bool DCTStream::readHuffmanTables() {
    HEADER_WORD(length);
    for (int left = length - 2; left > 0;) {
        HEADER_BYTE(kind);
        if ((kind & 0x0f) >= maxTables) {
            reportError(getOffset(), "Bad DCT Huffman table");
            return false;
        }
        DctHuffmanTable& table = (kind & 0x10) ? acTables[kind & 0x0f] : dcTables[kind & 0x0f];
        int total = 0;
        unsigned code = 0;
        for (int len = 1; len <= 16; ++len) {
            HEADER_BYTE(n);
            table.firstSymbol[len] = static_cast<uint8_t>(total);
            table.firstCode[len] = static_cast<uint16_t>(code);
            table.count[len] = static_cast<uint16_t>(n);
            total += n;
            code = ((code + static_cast<unsigned>(n)) << 1) & 0xffff;
        }
        // The symbol list holds 256 entries; a table that claims more
        // codes cannot be stored.
        if (total > 256) {
            reportError(getOffset(), "Bad DCT Huffman table");
            return false;
        }
        for (int i = 0; i < total; ++i) {
            HEADER_BYTE(symbol);
            table.symbols[i] = static_cast<uint8_t>(symbol);
        }
        buildLookup(table);
        left -= 17 + total;
    }
    return true;
}

bool DCTStream::readRestartInterval() {
    HEADER_WORD(length);
    if (length != 4) {
        reportError(getOffset(), "Bad DCT restart interval");
        return false;
    }
    HEADER_WORD(interval);
    restartInterval = interval;
    return true;
}

// The APP14 segment of the "Adobe" kind: five bytes of name, version and
// flags, then the colour transform (0 none, 1 YCbCr, 2 YCCK).
bool DCTStream::readAdobeMarker() {
    int length = readWord();
    uint8_t bytes[12];
    bool ok = length == 14;
    for (int i = 0; ok && i < 12; ++i) {
        int c = inputByte();
        ok = c >= 0;
        bytes[i] = static_cast<uint8_t>(c);
    }
    if (!ok || memcmp(bytes, "Adobe", 5) != 0) {
        reportError(getOffset(), "Bad DCT Adobe APP14 marker");
        return false;
    }
    colorTransform = static_cast<signed char>(bytes[11]);
    adobeSeen = true;
    return true;
}

bool DCTStream::skipSegment() {
    int length = readWord();
    if (length > 2)
        skipBytes(length - 2);
    return true;
}

#undef HEADER_BYTE
#undef HEADER_WORD

// The MCU covers the largest sampling factor's blocks of every component.
// The factors are taken relative to the smallest of their direction, so a
// component sampled at full resolution has one sample per image sample.
void DCTStream::computeMcuSize() {
    int hMin = components[0].hSample, hMax = hMin;
    int vMin = components[0].vSample, vMax = vMin;
    for (int i = 1; i < componentCount; ++i) {
        const DctComponent& c = components[i];
        hMin = c.hSample < hMin ? c.hSample : hMin;
        hMax = c.hSample > hMax ? c.hSample : hMax;
        vMin = c.vSample < vMin ? c.vSample : vMin;
        vMax = c.vSample > vMax ? c.vSample : vMax;
    }
    for (int i = 0; i < componentCount; ++i) {
        components[i].hSample /= hMin;
        components[i].vSample /= vMin;
    }
    mcuWidth = (hMax / hMin) * 8;
    mcuHeight = (vMax / vMin) * 8;
}

void DCTStream::allocateRows() {
    rowWidth = (width + mcuWidth - 1) / mcuWidth * mcuWidth;
    for (int i = 0; i < componentCount; ++i)
        rows[i] = static_cast<uint8_t*>(
            checkedAlloc(static_cast<size_t>(rowWidth) * static_cast<size_t>(mcuHeight)));
    rowsAllocated = componentCount;
    outputSize = width * componentCount;
    output = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(outputSize)));
}

void DCTStream::freeRows() {
    for (int i = 0; i < rowsAllocated; ++i) {
        checkedFree(rows[i]);
        rows[i] = nullptr;
    }
    rowsAllocated = 0;
    checkedFree(output);
    output = nullptr;
    outputSize = 0;
}

// ---------------------------------------------------------------------------
// Rows

bool DCTStream::refill() {
    if (y >= height)
        return false;
    if (rowInMcuRow >= mcuHeight) {
        if (!decodeMcuRow()) {
            y = height;
            return false;
        }
        rowInMcuRow = 0;
    }
    buildRowOutput();
    next = output;
    end = output + outputSize;
    ++rowInMcuRow;
    if (++y == height)
        checkTrailer();
    return true;
}

// Interleaves the components of the next row into the output, converting
// the colours on the way: the transform is a function of each pixel alone,
// so converting a row as it is delivered gives what converting each MCU as
// it is decoded would, without the MCU's padding columns.
void DCTStream::buildRowOutput() {
    size_t at = static_cast<size_t>(rowInMcuRow) * static_cast<size_t>(rowWidth);
    if (componentCount == 1) {
        memcpy(output, rows[0] + at, static_cast<size_t>(width));
        return;
    }
    if (colorTransform != 0 && (componentCount == 3 || componentCount == 4)) {
        convertRow(rows[0] + at, rows[1] + at, rows[2] + at,
                   componentCount == 4 ? rows[3] + at : nullptr);
        return;
    }
    uint8_t* out = output;
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < componentCount; ++c)
            *out++ = rows[c][at + static_cast<size_t>(x)];
}

// YCbCr to RGB with 16-bit fixed-point factors (1.402, 0.34414, 0.71414 and
// 1.772); YCCK (k not null) is the same conversion of the first three
// components with the result inverted to CMY, K passing through.
void DCTStream::convertRow(const uint8_t* y0, const uint8_t* cb0, const uint8_t* cr0,
                           const uint8_t* k) {
    const int n = width;
    uint8_t* out = output;
    for (int x = 0; x < n; ++x) {
        int yy = y0[x] * 65536;
        int cb = cb0[x] - 128;
        int cr = cr0[x] - 128;
        uint8_t red = clip((yy + 91881 * cr + 32768) >> 16);
        uint8_t green = clip((yy - 22553 * cb - 46802 * cr + 32768) >> 16);
        uint8_t blue = clip((yy + 116130 * cb + 32768) >> 16);
        if (!k) {
            out[0] = red;
            out[1] = green;
            out[2] = blue;
            out += 3;
        } else {
            out[0] = static_cast<uint8_t>(255 - red);
            out[1] = static_cast<uint8_t>(255 - green);
            out[2] = static_cast<uint8_t>(255 - blue);
            out[3] = k[x];
            out += 4;
        }
    }
}

// The last row is followed by the end-of-image marker; its absence is
// reported but takes nothing from the rows.
void DCTStream::checkTrailer() {
    bitBuffer = 0;
    bitCount = 0;
    int marker = codedStop == CodedStop::marker ? pendingMarker : nextMarker();
    codedStop = CodedStop::none;
    if (marker != 0xd9)
        reportError(getOffset(), "Bad DCT trailer");
}

void DCTStream::resetRestartState() {
    bitBuffer = 0;
    bitCount = 0;
    codedStop = CodedStop::none;
    restartCounter = restartInterval;
    for (DctComponent& c : components)
        c.previousDc = 0;
}

// With a restart interval, every that many MCUs the coder empties its bit
// buffer to a byte boundary and writes the marker RST0, RST1, ... RST7,
// RST0, ...; the DC predictors start again from 0 behind it.
bool DCTStream::readRestartMarker() {
    int marker = codedStop == CodedStop::marker ? pendingMarker : nextMarker();
    codedStop = CodedStop::none;
    if (marker != expectedRestart) {
        reportError(getOffset(), "Bad DCT data: incorrect restart marker");
        return false;
    }
    expectedRestart = expectedRestart == 0xd7 ? 0xd0 : expectedRestart + 1;
    resetRestartState();
    return true;
}

bool DCTStream::decodeMcuRow() {
    for (int x1 = 0; x1 < width; x1 += mcuWidth) {
        if (restartInterval > 0 && restartCounter == 0 && !readRestartMarker())
            return false;
        if (!decodeMcu(x1))
            return false;
        --restartCounter;
    }
    return true;
}

// Every component of the frame has h x v blocks in an MCU (its relative
// sampling factors), coded row by row; a block of a component sampled at a
// fraction of the MCU's resolution covers a correspondingly larger area, and
// each of its samples is replicated over it.
bool DCTStream::decodeMcu(int x1) {
    uint8_t samples[64];
    for (int c = 0; c < componentCount; ++c) {
        DctComponent& comp = components[c];
        int hStep = mcuWidth / comp.hSample;
        int vStep = mcuHeight / comp.vSample;
        for (int by = 0; by < comp.vSample; ++by) {
            for (int bx = 0; bx < comp.hSample; ++bx) {
                if (!decodeBlock(comp, samples))
                    return false;
                placeBlock(c, x1 + bx * hStep, by * vStep, hStep / 8, vStep / 8, samples);
            }
        }
    }
    return true;
}

void DCTStream::placeBlock(int component, int x, int y0, int hRep, int vRep,
                           const uint8_t* samples) {
    uint8_t* base = rows[component] + static_cast<size_t>(y0) * rowWidth + x;
    if (hRep == 1 && vRep == 1) {
        for (int r = 0; r < 8; ++r)
            memcpy(base + static_cast<size_t>(r) * rowWidth, samples + 8 * r, 8);
        return;
    }
    for (int r = 0; r < 8; ++r) {
        uint8_t* line = base + static_cast<size_t>(r) * vRep * rowWidth;
        uint8_t* out = line;
        for (int col = 0; col < 8; ++col) {
            uint8_t v = samples[8 * r + col];
            for (int dx = 0; dx < hRep; ++dx)
                *out++ = v;
        }
        for (int dy = 1; dy < vRep; ++dy)
            memcpy(line + static_cast<size_t>(dy) * rowWidth, line, static_cast<size_t>(8 * hRep));
    }
}

// ---------------------------------------------------------------------------
// Entropy-coded data
//
// The coded bits run most significant first through whole bytes. A coded
// 0xFF byte is followed by a stuffed 0x00; any other byte behind 0xFF makes
// a marker, which ends the coded data of the interval. The bytes are
// fetched ahead into a 64-bit buffer, but the fetching stops at a marker or
// at the end of the data, and only a bit that is needed and missing fails:
// so a code is found, or fails, exactly where reading bit by bit would find
// or fail it.

void DCTStream::fillBits() {
    while (bitCount <= 56 && codedStop == CodedStop::none) {
        int c = inputByte();
        if (c < 0) {
            codedStop = CodedStop::endOfData;
            break;
        }
        if (c == 0xff) {
            int d;
            do
                d = inputByte();
            while (d == 0xff);
            if (d != 0) {
                codedStop = CodedStop::marker;
                pendingMarker = d;
                break;
            }
        }
        bitBuffer |= static_cast<uint64_t>(c) << (56 - bitCount);
        bitCount += 8;
    }
}

// A missing bit ends the data silently at the end of the input, and with a
// message when a marker stands where a data byte belongs.
void DCTStream::failCodedData() {
    if (codedStop == CodedStop::marker)
        reportError(getOffset(), "Bad DCT data: missing 00 after ff");
}

bool DCTStream::needBits(int n) {
    if (bitCount < n)
        fillBits();
    if (bitCount < n) {
        failCodedData();
        return false;
    }
    return true;
}

unsigned DCTStream::takeBits(int n) {
    unsigned v = static_cast<unsigned>(bitBuffer >> (64 - n));
    bitBuffer <<= n;
    bitCount -= n;
    return v;
}

// Codes of up to lookupBits bits come from one table look-up; longer ones,
// and any code near the end of the coded data, are found a bit at a time
// by the canonical rule: the code of length n is the one whose distance
// from the first code of that length is below the count of that length.
bool DCTStream::decodeSymbol(const DctHuffmanTable& table, int* symbol) {
    const int lookupBits = DctHuffmanTable::lookupBits;
    if (bitCount < lookupBits)
        fillBits();
    if (bitCount >= lookupBits) {
        uint16_t entry = table.lookup[bitBuffer >> (64 - lookupBits)];
        if (entry) {
            takeBits(entry >> 8);
            *symbol = entry & 0xff;
            return true;
        }
    }
    return decodeLongSymbol(table, symbol);
}

bool DCTStream::decodeLongSymbol(const DctHuffmanTable& table, int* symbol) {
    unsigned code = 0;
    for (int len = 1; len <= 16; ++len) {
        if (!needBits(1))
            return false;
        code = (code << 1) | takeBits(1);
        if (code >= table.firstCode[len] && code - table.firstCode[len] < table.count[len]) {
            *symbol = table.symbols[table.firstSymbol[len] + code - table.firstCode[len]];
            return true;
        }
    }
    reportError(getOffset(), "Bad Huffman code in DCT stream");
    return false;
}

void DCTStream::buildLookup(DctHuffmanTable& table) {
    const int lookupBits = DctHuffmanTable::lookupBits;
    for (unsigned bits = 0; bits < (1u << lookupBits); ++bits) {
        table.lookup[bits] = 0;
        for (int len = 1; len <= lookupBits; ++len) {
            unsigned code = bits >> (lookupBits - len);
            if (code >= table.firstCode[len] && code - table.firstCode[len] < table.count[len]) {
                int symbol = table.symbols[table.firstSymbol[len] + code - table.firstCode[len]];
                table.lookup[bits] = static_cast<uint16_t>((len << 8) | symbol);
                break;
            }
        }
    }
}

// A coefficient of size n is sent as n bits: values from 2^(n-1) up stand
// for themselves, smaller ones for the negative value that many below.
bool DCTStream::readAmplitude(int size, int* value) {
    if (size == 0) {
        *value = 0;
        return true;
    }
    if (!needBits(size))
        return false;
    int a = static_cast<int>(takeBits(size));
    if (a < (1 << (size - 1)))
        a -= (1 << size) - 1;
    *value = a;
    return true;
}

// A block is the DC difference (a size symbol and that many bits, added to
// the component's predictor), then AC coefficients as run/size symbols: the
// high four bits skip that many zero coefficients, 0x00 ends the block and
// 0xF0 stands for sixteen zeros. The dequantised block goes through the
// inverse DCT to 64 samples.
bool DCTStream::decodeBlock(DctComponent& comp, uint8_t* samples) {
    const uint8_t* quant = quantTables[comp.quantTable];
    int coefficients[64];
    memset(coefficients, 0, sizeof(coefficients));

    int size;
    if (!decodeSymbol(dcTables[comp.dcTable], &size))
        return false;
    if (size > 16) {
        // No DC difference of 8-bit samples is that large.
        reportError(getOffset(), "Bad Huffman code in DCT stream");
        return false;
    }
    int amplitude;
    if (!readAmplitude(size, &amplitude))
        return false;
    comp.previousDc += amplitude;
    coefficients[0] = boundedCoefficient(comp.previousDc * quant[0]);
    int largest = coefficients[0] < 0 ? -coefficients[0] : coefficients[0];

    const DctHuffmanTable& ac = acTables[comp.acTable];
    for (int k = 1; k < 64;) {
        int run = 0;
        int symbol;
        if (!decodeSymbol(ac, &symbol))
            return false;
        while (symbol == 0xf0 && run <= 47) {
            run += 16;
            if (!decodeSymbol(ac, &symbol))
                return false;
        }
        if (symbol == 0x00)
            break;
        run += symbol >> 4;
        if (!readAmplitude(symbol & 0x0f, &amplitude))
            return false;
        k += run;
        if (k > 63) {
            // The zeros run past the end of the block.
            reportError(getOffset(), "Bad Huffman code in DCT stream");
            return false;
        }
        int p = zigzag[k++];
        coefficients[p] = amplitude * quant[p];
        int magnitude = coefficients[p] < 0 ? -coefficients[p] : coefficients[p];
        largest = magnitude > largest ? magnitude : largest;
    }
    inverseDct(coefficients, largest, samples);
    return true;
}

void DCTStream::inverseDct(const int* coefficients, int largest, uint8_t* samples) {
    if (largest <= narrowCoefficientLimit)
        inverseTransform<int32_t>(coefficients, samples);
    else
        inverseTransform<int64_t>(coefficients, samples);
}
