/*
 * Assembles font programs as plain byte strings from a few small encoders that keep no state. The
 * compact form joins counted indexes in a fixed order and writes its offsets as fixed-width
 * operands, so the size of the dictionary is known before its contents. The other forms wrap
 * cleartext in filler or in length-prefixed segments.
 */
#include "FontProgramBuilder.h"

namespace fontprograms {

std::string card(unsigned value, int size) {
    std::string out;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
    return out;
}

// Without elements the result is just the two count bytes. Otherwise there is one offset more than
// there are elements, counted from 1, and the last marks the end: "One" and "Two" give count 2,
// offset size 1, offsets 1, 4, 7, then OneTwo. One-byte offsets end at 255, so the elements may
// then total at most 254 bytes.
std::string index(const std::vector<std::string>& elements, int offsetSize) {
    std::string out = card(static_cast<unsigned>(elements.size()), 2);
    if (elements.empty())
        return out;
    out += static_cast<char>(offsetSize);
    unsigned offset = 1;
    out += card(offset, offsetSize);
    for (const std::string& element : elements) {
        offset += static_cast<unsigned>(element.size());
        out += card(offset, offsetSize);
    }
    for (const std::string& element : elements)
        out += element;
    return out;
}

std::string longOperand(int value) {
    return std::string(1, '\x1d') + card(static_cast<unsigned>(value), 4);
}

// Layout: header, Name INDEX, Top DICT INDEX, String INDEX, empty global
// subroutine INDEX, own charset, own encoding, CharStrings INDEX. The top
// dictionary has a fixed size, so the offsets can be computed before it is
// written.
std::string compactProgram(const CompactProgram& p) {
    // The explicit length keeps the zero byte, where a plain literal would end.
    std::string header = std::string("\x01\x00\x04\x01", 4);
    std::string names = index({p.fontName});
    std::string strings = index(p.strings);
    std::string globalSubrs = index({});
    std::vector<std::string> glyphs(p.glyphCount, std::string("\x0e", 1));
    std::string charStrings = index(glyphs);

    // Three entries follow the extra operators, each a 5-byte operand and a one-byte operator. A
    // blank dictionary of that size measures the real INDEX: with the defaults, charsetAt is 4 +
    // 13 + 23 + 2 + 2 = 44.
    size_t dictSize = p.extraTopDict.size() + 3 * 6;
    std::string probe = index({std::string(dictSize, ' ')});
    size_t charsetAt =
        header.size() + names.size() + probe.size() + strings.size() + globalSubrs.size();
    size_t encodingAt = charsetAt + p.ownCharset.size();
    size_t charStringsAt = encodingAt + p.ownEncoding.size();

    std::string dict = p.extraTopDict;
    dict += longOperand(p.ownCharset.empty() ? p.charset : static_cast<int>(charsetAt)) + "\x0f";
    dict += longOperand(p.ownEncoding.empty() ? p.encoding : static_cast<int>(encodingAt)) + "\x10";
    dict += longOperand(static_cast<int>(charStringsAt)) + "\x11";

    return header + names + index({dict}) + strings + globalSubrs + p.ownCharset + p.ownEncoding +
           charStrings;
}

std::string type1Program(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line;
    out += "currentfile eexec\n";
    for (int i = 0; i < 64; ++i)
        out += "0123456789abcdef";
    out += "\ncleartomark\n";
    return out;
}

std::string segmented(const std::string& cleartext) {
    std::string out("\x80\x01", 2);
    unsigned n = static_cast<unsigned>(cleartext.size());
    // The length goes low byte first, unlike card: 31 bytes of cleartext give 1f 00 00 00.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xff);
    out += cleartext;
    out += std::string("\x80\x02\x04\x00\x00\x00\xde\xad\xbe\xef\x80\x03", 12);
    return out;
}

} // namespace fontprograms
