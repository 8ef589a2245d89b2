// Builds small Type 1 and compact font programs byte by byte for the font
// tests, so that each test shows what every part of its program holds.
#pragma once

#include <string>
#include <vector>

namespace fontprograms {

// A big-endian card of `size` bytes.
std::string card(unsigned value, int size);
// An INDEX of the given elements with offsets of `offsetSize` bytes.
std::string index(const std::vector<std::string>& elements, int offsetSize = 1);
// A top dictionary operand in the 5-byte form, so layouts do not shift.
std::string longOperand(int value);

// Where the charset and the encoding of a compact program come from: a
// predefined number (0, 1, 2), or the given bytes placed in the program.
struct CompactProgram {
    std::string fontName = "TestFont";
    std::vector<std::string> strings;
    int glyphCount = 4;
    int charset = 0;
    std::string ownCharset;
    int encoding = 0;
    std::string ownEncoding;
    std::string extraTopDict; // operators placed before the offsets
};

std::string compactProgram(const CompactProgram& program);

// A text-form Type 1 program from its cleartext lines (each ends in "\n")
// followed by an eexec section of filler.
std::string type1Program(const std::vector<std::string>& lines);
// The segmented binary form of the same cleartext.
std::string segmented(const std::string& cleartext);

} // namespace fontprograms
