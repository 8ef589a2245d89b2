// A length-limited Huffman code for one alphabet of a deflate block, built
// from the symbols' frequencies: a code length per symbol (0 for a symbol
// that does not occur) and the canonical code of each length, stored bit
// reversed because deflate sends a code's first bit in the lowest position
// of the bit stream.
//
// At least two symbols get a code even when fewer occur, so that every code
// is complete (a single code of one bit is allowed but not read by every
// inflater). The object owns nothing beyond its two fixed arrays.
#pragma once

#include <cstdint>

class HuffmanCode {
public:
    static constexpr int maxSymbols = 288;

    // symbols frequencies (at most maxSymbols), lengths at most maxBits.
    void build(const uint32_t* frequencies, int symbols, int maxBits);
    // Lengths given (the fixed code of deflate); codes are derived from them.
    void assign(const uint8_t* codeLengths, int symbols);

    int length(int symbol) const { return lengths[symbol]; }
    uint16_t reversedCode(int symbol) const { return codes[symbol]; }
    int symbolCount() const { return count; }
    // The bits of all the symbols at these frequencies, extra bits aside.
    uint64_t cost(const uint32_t* frequencies) const;

private:
    void assignCanonicalCodes();

    int count = 0;
    uint8_t lengths[maxSymbols] = {};
    uint16_t codes[maxSymbols] = {};
};
