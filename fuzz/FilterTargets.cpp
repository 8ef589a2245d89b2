// The decoding filters, each over the input as its encoded data. A filter's
// parameters come from the leading bytes; the output is read to its end or
// to a bound, in blocks or byte by byte as another leading byte chooses.
#include "fuzz/FuzzTargets.h"

#include "fuzz/FuzzInput.h"
#include "lzw/ByteSink.h"
#include "lzw/ByteSource.h"
#include "lzw/LzwExpander.h"
#include "stream/ASCII85Stream.h"
#include "stream/ASCIIHexStream.h"
#include "stream/CCITTFaxStream.h"
#include "stream/DCTStream.h"
#include "stream/FileStream.h"
#include "stream/FlateStream.h"
#include "stream/LZWStream.h"
#include "stream/RunLengthStream.h"

#include <functional>

namespace {

// More than any page of a test needs, little enough for a fast run; a
// quarter of it byte by byte, which costs two calls per byte.
const size_t outputLimit = 1 << 24;
const size_t byteByByteLimit = outputLimit / 4;

typedef std::function<Stream*(Stream*)> MakeFilter;

int runFilter(FuzzInput& input, bool byteByByte, const MakeFilter& make) {
    FileStream* region = input.restRegion();
    if (!region)
        return 0;
    Stream* filter = make(region);
    drainStream(filter, byteByByte ? byteByByteLimit : outputLimit, byteByByte);
    delete filter;
    return 0;
}

int runPlainFilter(const uint8_t* data, size_t size, const MakeFilter& make) {
    startFuzzRun();
    FuzzInput input(data, size);
    bool byteByByte = input.takeChoice() & 1;
    return runFilter(input, byteByByte, make);
}

// Discards what it is handed: the expander's output is only counted.
class CountingSink : public ByteSink {
public:
    size_t count = 0;

protected:
    bool writeBlock(const uint8_t*, size_t n) override {
        count += n;
        return true;
    }
};

// Row predictors take any bit count, colour count and row width the
// dictionary gives; a few common values and the odd one from the input.
const int predictorTags[] = {2, 10, 11, 12, 13, 14, 15, 1};
const int componentBits[] = {1, 2, 4, 8, 16, 8, 3, 32};

// A zlib stream of stored blocks around the bytes, so that a predictor
// below Flate sees them as they are.
std::string storedZlib(const uint8_t* data, size_t size) {
    std::string out("\x78\x01", 2);
    size_t at = 0;
    do {
        size_t n = size - at < 65535 ? size - at : 65535;
        bool last = at + n == size;
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(reinterpret_cast<const char*>(data + at), n);
        at += n;
    } while (at < size);
    return out;
}

} // namespace

int fuzzFlate(const uint8_t* data, size_t size) {
    return runPlainFilter(data, size, [](Stream* s) { return new FlateStream(s, 1, 1, 1, 8); });
}

// The filter re-packs the codes into a .Z file, which the expander then
// reads, in this process rather than through a child.
int fuzzLzw(const uint8_t* data, size_t size) {
    startFuzzRun();
    FuzzInput input(data, size);
    int earlyChange = input.takeChoice() & 1;
    FileStream* region = input.restRegion();
    if (!region)
        return 0;
    LZWStream* filter = new LZWStream(region, 1, 1, 1, 8, earlyChange);
    FILE* packed = tmpfile();
    if (packed) {
        filter->writeCompressedFile(packed);
        fflush(packed);
        std::vector<uint8_t> bytes(static_cast<size_t>(ftell(packed)));
        rewind(packed);
        size_t got = fread(bytes.data(), 1, bytes.size(), packed);
        fclose(packed);
        MemorySource source(bytes.data(), got);
        int maxbits = 0;
        bool blockMode = false;
        if (LzwExpander::readHeader(source, &maxbits, &blockMode) == LzwExpander::Header::Ok) {
            CountingSink sink;
            LzwExpander(maxbits, blockMode).expand(source, sink);
            sink.flush();
        }
    }
    delete filter;
    return 0;
}

int fuzzAsciiHex(const uint8_t* data, size_t size) {
    return runPlainFilter(data, size, [](Stream* s) { return new ASCIIHexStream(s); });
}

int fuzzAscii85(const uint8_t* data, size_t size) {
    return runPlainFilter(data, size, [](Stream* s) { return new ASCII85Stream(s); });
}

int fuzzRunLength(const uint8_t* data, size_t size) {
    return runPlainFilter(data, size, [](Stream* s) { return new RunLengthStream(s); });
}

// Leading bytes: the reading mode, K (-1, 0 or above), the flags, the
// columns and the rows.
int fuzzCcittFax(const uint8_t* data, size_t size) {
    startFuzzRun();
    FuzzInput input(data, size);
    bool byteByByte = input.takeChoice() & 1;
    static const int ks[] = {0, -1, 1, 4};
    static const int widths[] = {1728, 8, 1, 13, 64, 100, 2560, 0};
    int k = ks[input.takeChoice() & 3];
    int flags = input.takeChoice();
    int columns = widths[input.takeChoice() & 7];
    if (columns == 0)
        columns = 1 + input.takeChoice() * 256 + input.takeChoice();
    int rows = (flags & 16) ? input.takeChoice() : 0;
    return runFilter(input, byteByByte, [&](Stream* s) {
        return new CCITTFaxStream(s, k, flags & 1, flags & 2, columns, rows, !(flags & 4),
                                  flags & 8);
    });
}

int fuzzDct(const uint8_t* data, size_t size) {
    return runPlainFilter(data, size, [](Stream* s) { return new DCTStream(s); });
}

// Leading bytes: the reading mode, the predictor, the bit count, colours
// and columns (two bytes).
int fuzzPredictor(const uint8_t* data, size_t size) {
    startFuzzRun();
    FuzzInput input(data, size);
    bool byteByByte = input.takeChoice() & 1;
    int predictor = predictorTags[input.takeChoice() & 7];
    int bits = componentBits[input.takeChoice() & 7];
    int colors = input.takeChoice() % 40;
    int columns = input.takeChoice() * 256;
    columns += input.takeChoice();
    std::string zlib = storedZlib(input.rest(), input.restSize());
    FuzzInput wrapped(reinterpret_cast<const uint8_t*>(zlib.data()), zlib.size());
    return runFilter(wrapped, byteByByte, [&](Stream* s) {
        return new FlateStream(s, predictor, columns, colors, bits);
    });
}

int fuzzExpander(const uint8_t* data, size_t size) {
    MemorySource source(data, size, 1 + size % 4096);
    int maxbits = 0;
    bool blockMode = false;
    if (LzwExpander::readHeader(source, &maxbits, &blockMode) != LzwExpander::Header::Ok)
        return 0;
    CountingSink sink;
    LzwExpander(maxbits, blockMode).expand(source, sink);
    sink.flush();
    return 0;
}
