// A deflate decoder written for plainness, not speed, against which the
// tests hold FlateStream: it reads one bit at a time, decodes a symbol by
// growing its code bit by bit and comparing it with the canonical codes of
// each length, and decodes one literal, match or stored piece (at most 32768
// bytes) only when the reader has taken every byte before it. Its offset is
// therefore the number of input bytes read so far, and its messages (through
// reportError) come exactly when their failure is met. It follows the same
// rules for what FlateStream decides itself: a distance before the first byte
// of the pass ends the stream, and so does a code-length run past the count.
#pragma once

#include "base/ErrorReport.h"

#include <cstdint>
#include <string>
#include <vector>

// Inflates zlib-wrapped data held in a string. restart() has to come first: until it accepts the
// two header bytes, both end flags are set and getNextChar() and peekChar() give -1. After that
// both go through ready(), which calls decodeMore() until the window holds an untaken byte or the
// last block is over, and decodeMore() opens a block with beginBlock() when none is open. A
// failure that ends decoding leaves both end flags set, but bytes decoded before it can still be
// taken.
class FlateStreamReference {
public:
    explicit FlateStreamReference(std::string input) : input(std::move(input)) {}

    void restart() {
        pos = 0;
        bitBuffer = bitCount = 0;
        index = remaining = 0;
        produced = 0;
        // Both flags stay set through the header checks, so each early return below leaves a
        // stream that reads as ended. Input shorter than two bytes ends this way without a
        // message.
        endOfBlock = endOfData = true;
        int cmf = byte();
        int flg = byte();
        if (cmf < 0 || flg < 0)
            return;
        if ((cmf & 0x0f) != 8) {
            reportError(offset(), "Unknown compression method in flate stream");
            return;
        }
        // The two header bytes, taken as one number with the first byte high, must be a multiple
        // of 31: 0x78 0x9c gives 30876 = 31 * 996.
        if ((cmf * 256 + flg) % 31 != 0) {
            reportError(offset(), "Bad FCHECK in flate stream");
            return;
        }
        if (flg & 0x20) {
            reportError(offset(), "FDICT bit set in flate stream");
            return;
        }
        compressed = false;
        // endOfBlock stays set, so the first read goes to beginBlock() for a block header.
        endOfData = false;
    }

    int getNextChar() {
        if (!ready())
            return -1;
        int c = window[index];
        index = (index + 1) & 0x7fff;
        --remaining;
        return c;
    }
    // A peek may decode and so move offset(), but it leaves index and remaining alone, so the next
    // getNextChar() returns the same byte.
    int peekChar() { return ready() ? window[index] : -1; }
    int64_t offset() const { return static_cast<int64_t>(pos); }

private:
    bool ready() {
        // One decodeMore() can yield nothing, as at an end-of-block symbol or an empty stored
        // block, hence the loop. endOfData alone is not the end: it is set when the last block's
        // header is read, before its contents.
        while (remaining == 0) {
            if (endOfBlock && endOfData)
                return false;
            decodeMore();
        }
        return true;
    }

    int byte() { return pos < input.size() ? static_cast<uint8_t>(input[pos++]) : -1; }

    // Takes n bits, lowest first, and loads a byte only when the buffer runs short, so at most 7
    // bits are left over after a success. Gives -1 if the input ends first; n = 0 gives 0 and
    // reads nothing.
    int bits(int n) {
        while (bitCount < n) {
            int c = byte();
            if (c < 0)
                return -1;
            bitBuffer |= static_cast<uint32_t>(c) << bitCount;
            bitCount += 8;
        }
        int v = static_cast<int>(bitBuffer & ((1u << n) - 1));
        bitBuffer >>= n;
        bitCount -= n;
        return v;
    }

    // A code as the decoder walks it: per length, the first canonical code,
    // the number of codes and where their symbols start in code order.
    struct Code {
        int first[16] = {0}, count[16] = {0}, firstIndex[16] = {0};
        std::vector<int> sorted;
    };

    // Symbols are sorted by length, then by value, with the unused ones (length 0) in front.
    // Lengths {2, 1, 3, 3} give first codes 0, 10 and 110 in binary and sorted {1, 0, 2, 3}; code
    // 111 is then entry 2 + 7 - 6 = 3, symbol 3.
    static Code canonical(const std::vector<int>& lengths) {
        Code c;
        for (int l : lengths)
            ++c.count[l];
        int index = c.count[0];
        for (int l = 1, code = 0; l < 16; ++l) {
            code = (code + (l == 1 ? 0 : c.count[l - 1])) * 2;
            c.first[l] = code;
            c.firstIndex[l] = index;
            index += c.count[l];
        }
        int next[16];
        next[0] = 0;
        for (int l = 1; l < 16; ++l)
            next[l] = c.firstIndex[l];
        c.sorted.resize(lengths.size());
        for (size_t s = 0; s < lengths.size(); ++s)
            c.sorted[static_cast<size_t>(next[lengths[s]]++)] = static_cast<int>(s);
        return c;
    }

    // Code bits come highest first, unlike the numbers bits() returns, so they are fetched singly.
    // End of input gives -1 silently, while 15 bits that match no code are reported here; the
    // callers add their own message in both cases.
    int symbol(const Code& c) {
        int code = 0;
        for (int l = 1; l < 16; ++l) {
            int b = bits(1);
            if (b < 0)
                return -1;
            code = code * 2 + b;
            if (c.count[l] && code >= c.first[l] && code <= c.first[l] + c.count[l] - 1)
                return c.sorted[static_cast<size_t>(c.firstIndex[l] + code - c.first[l])];
        }
        reportError(offset(), "Bad code (%04x) in flate stream", static_cast<unsigned>(code));
        return -1;
    }

    void decodeMore() {
        if (endOfBlock && !beginBlock())
            return;
        if (!compressed) {
            // Nothing is untaken on entry, so a piece of at most 32768 bytes fills the window once
            // without overwriting itself.
            int n = storedLength < 32768 ? storedLength : 32768;
            for (int i = 0; i < n; ++i) {
                int c = byte();
                if (c < 0) {
                    reportError(offset(), "Unexpected end of file in flate stream");
                    endOfBlock = endOfData = true;
                    break;
                }
                window[(index + remaining) & 0x7fff] = static_cast<uint8_t>(c);
                ++remaining;
            }
            produced += remaining;
            storedLength -= n;
            if (storedLength == 0)
                endOfBlock = true;
            return;
        }
        // The last two entries serve symbols 286 and 287, which a 288-symbol table can yield:
        // their length is 0, so nothing is copied and the distance check is passed over.
        static const int lengthBase[31] = {3,  4,   5,   6,   7,   8,   9,   10, 11, 13, 15,
                                           17, 19,  23,  27,  31,  35,  43,  51, 59, 67, 83,
                                           99, 115, 131, 163, 195, 227, 258, 0,  0};
        static const int lengthExtra[31] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                            3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0};
        static const int distanceBase[30] = {
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        int s = symbol(literals);
        if (s >= 0 && s < 256) {
            window[index] = static_cast<uint8_t>(s);
            remaining = 1;
            ++produced;
            return;
        }
        if (s == 256) {
            endOfBlock = true;
            return;
        }
        int length = -1, distance = -1;
        if (s > 256) {
            int e = bits(lengthExtra[s - 257]);
            int d = e < 0 ? -1 : symbol(distances);
            // Distance symbol 5 has 5 / 2 - 1 = 1 extra bit on base 7, so it means 7 or 8.
            int de = d < 0 ? -1 : bits(d / 2 < 1 ? 0 : d / 2 - 1);
            if (de >= 0) {
                length = lengthBase[s - 257] + e;
                distance = distanceBase[d] + de;
            }
        }
        if (length < 0) {
            reportError(offset(), "Unexpected end of file in flate stream");
            endOfBlock = endOfData = true;
            return;
        }
        // produced runs on across blocks and is zeroed by restart(), which does not clear the
        // window; this check keeps a match from copying bytes of an earlier pass.
        if (length > 0 && distance > produced) {
            reportError(offset(), "Copy distance too far back in flate stream");
            endOfBlock = endOfData = true;
            return;
        }
        // Copying must go byte by byte upwards, since a match may overlap its own output: distance
        // 1 and length 4 repeat the last byte four times. The mask also wraps a negative position
        // to the window's end.
        for (int i = 0; i < length; ++i)
            window[(index + i) & 0x7fff] = window[(index + i - distance) & 0x7fff];
        remaining = length;
        produced += length;
    }

    bool beginBlock() {
        bool started = false;
        int header = bits(3);
        if (header >= 0) {
            // The low bit marks the last block and the upper two give its type: header 3 is a last
            // block with the fixed codes.
            if (header & 1)
                endOfData = true;
            if (header >> 1 == 0) {
                compressed = false;
                // Stored data starts on a byte boundary, so the leftover bits of the current byte
                // are dropped.
                bitBuffer = bitCount = 0;
                int b[4] = {byte(), byte(), byte(), byte()};
                if (b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && b[3] >= 0) {
                    storedLength = b[0] | b[1] << 8;
                    // The second pair holds the complement of the first: length 5 comes as 05 00
                    // fa ff. A mismatch is only reported, and the block is still read by its
                    // length.
                    if ((b[2] | b[3] << 8) != (~storedLength & 0xffff))
                        reportError(offset(), "Bad uncompressed block length in flate stream");
                    started = true;
                }
            } else if (header >> 1 == 1) {
                compressed = true;
                std::vector<int> fixed(288, 8);
                for (int i = 144; i < 256; ++i)
                    fixed[static_cast<size_t>(i)] = 9;
                for (int i = 256; i < 280; ++i)
                    fixed[static_cast<size_t>(i)] = 7;
                literals = canonical(fixed);
                distances = canonical(std::vector<int>(30, 5));
                started = true;
            } else if (header >> 1 == 2) {
                compressed = true;
                started = dynamicTables();
                if (!started)
                    reportError(offset(), "Bad dynamic code table in flate stream");
            }
        }
        if (!started) {
            reportError(offset(), "Bad block header in flate stream");
            endOfBlock = endOfData = true;
            return false;
        }
        endOfBlock = false;
        return true;
    }

    bool dynamicTables() {
        int nl = bits(5), nd = bits(5), nc = bits(4);
        // More than 30 distance codes are refused, which keeps symbols within distanceBase.
        if (nl < 0 || nd < 0 || nc < 0 || nl + 257 > 288 || nd + 1 > 30)
            return false;
        nl += 257;
        nd += 1;
        nc += 4;
        static const int order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::vector<int> codeLengthCode(19, 0);
        for (int i = 0; i < nc; ++i) {
            int l = bits(3);
            if (l < 0)
                return false;
            codeLengthCode[static_cast<size_t>(order[i])] = l;
        }
        Code codeLengthTable = canonical(codeLengthCode);
        std::vector<int> lengths;
        int previous = 0;
        // Literal and distance lengths form one list, so a repeat may run from the first set into
        // the second.
        while (static_cast<int>(lengths.size()) < nl + nd) {
            int s = symbol(codeLengthTable);
            if (s < 0)
                return false;
            if (s < 16) {
                lengths.push_back(s);
                previous = s;
                continue;
            }
            int repeat = s == 16 ? bits(2) : s == 17 ? bits(3) : bits(7);
            if (repeat < 0)
                return false;
            repeat += s == 18 ? 11 : 3;
            // Symbols 17 and 18 write zeros, and a 16 after them repeats that zero.
            if (s != 16)
                previous = 0;
            if (static_cast<int>(lengths.size()) + repeat > nl + nd)
                return false;
            lengths.insert(lengths.end(), static_cast<size_t>(repeat), previous);
        }
        literals = canonical(std::vector<int>(lengths.begin(), lengths.begin() + nl));
        distances = canonical(std::vector<int>(lengths.begin() + nl, lengths.end()));
        return true;
    }

    std::string input;
    size_t pos = 0;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    uint8_t window[32768] = {0};
    // Next byte to hand out; the remaining decoded bytes start here, wrapping at 32768.
    int index = 0;
    int remaining = 0;
    int64_t produced = 0;
    bool endOfBlock = true, endOfData = true, compressed = false;
    int storedLength = 0;
    Code literals, distances;
};
