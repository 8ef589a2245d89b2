/*
 * Connects the tests to the compressor and expander through memory sources and sinks, and builds
 * their inputs. compressBytes and expandBytes mirror each other, so a stream made with given
 * settings can be read back with the same ones. The generators depend on length and seed alone,
 * which keeps test data the same from run to run.
 */
#include "LzwTestSupport.h"

#include "lzw/ByteSink.h"
#include "lzw/ByteSource.h"
#include "lzw/LzwCompressor.h"
#include "lzw/LzwExpander.h"

namespace {

uint32_t nextRandom(uint32_t* state) {
    *state = *state * 1103515245u + 12345u;
    return *state >> 8;
}

} // namespace

Bytes compressBytes(const Bytes& input, const ZSettings& settings, int64_t inputSize) {
    // The default of -2 stands for the real input size; other values reach the compressor
    // unchanged.
    if (inputSize == -2)
        inputSize = static_cast<int64_t>(input.size());
    MemorySource in(input.data(), input.size(), 4099);
    MemorySink out;
    LzwCompressor compressor(settings.maxbits, settings.blockMode, inputSize);
    compressor.compress(in, out, settings.header);
    return out.getBytes();
}

Expanded expandBytes(const Bytes& stream, const ZSettings& settings, size_t pieceSize) {
    MemorySource in(stream.data(), stream.size(), pieceSize);
    MemorySink out;
    int maxbits = settings.maxbits;
    bool blockMode = settings.blockMode;
    // With a header, its values take the place of the ones in settings. A refused header gives the
    // same result as bad codes, but with no bytes.
    if (settings.header &&
        LzwExpander::readHeader(in, &maxbits, &blockMode) != LzwExpander::Header::Ok)
        return {zformat::Result::CorruptInput, {}};
    LzwExpander expander(maxbits, blockMode);
    zformat::Result result = expander.expand(in, out);
    // The bytes are returned on failure too, so they can hold what was written before the error.
    return {result, out.getBytes()};
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes textInput(size_t length, uint32_t seed) {
    static const char* const words[] = {"stream ", "object ", "page ",   "font ",   "the ",
                                        "of ",     "and ",    "image ",  "width\n", "Length ",
                                        "12 ",     "0 R ",    "endobj\n"};
    Bytes out;
    uint32_t state = seed;
    while (out.size() < length) {
        // The 13 must match the number of words in the table.
        const char* word = words[nextRandom(&state) % 13];
        while (*word && out.size() < length)
            out.push_back(static_cast<uint8_t>(*word++));
    }
    return out;
}

Bytes noiseInput(size_t length, uint32_t seed) {
    Bytes out(length);
    uint32_t state = seed;
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(nextRandom(&state));
    return out;
}

Bytes runsInput(size_t length, uint32_t seed) {
    Bytes out;
    uint32_t state = seed;
    while (out.size() < length) {
        uint8_t b = static_cast<uint8_t>(nextRandom(&state) % 3);
        // Runs are 1 to 700 bytes long, and neighbours may share a value and join up.
        size_t run = 1 + nextRandom(&state) % 700;
        for (size_t k = 0; k < run && out.size() < length; k++)
            out.push_back(b);
    }
    return out;
}

Bytes packCodes(const std::vector<int>& codes, int width) {
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        // Fewer than 8 bits are left over here, so widths up to 25 fit in 32 bits. With 65 and 66
        // at width 9, the first code gives 0x41 and leaves one bit, and the second gives 0x84.
        bits |= static_cast<uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // The last byte is filled up with zero bits: three codes of 9 bits take 27 bits and so 4
    // bytes.
    if (count > 0)
        out.push_back(static_cast<uint8_t>(bits));
    return out;
}

Bytes withHeader(uint8_t flags, const Bytes& codes) {
    Bytes out;
    out.push_back(0x1F);
    out.push_back(0x9D);
    // The low five bits hold maxbits and 0x80 turns block mode on, so 0x90 is 16 bits with block
    // mode and 0x10 is 16 bits without.
    out.push_back(flags);
    for (uint8_t b : codes)
        out.push_back(b);
    return out;
}
