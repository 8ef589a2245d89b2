/*
 * Finds glyph names in a CFF font program by walking it once, from the constructor through parse.
 * Each INDEX can only be located from the end of the one before it, so the Name, Top DICT and
 * String INDEXes are read in that order. The top dictionary then supplies the offsets of the
 * charset, encoding and CharStrings. A code reaches its name in two steps: the encoding gives a
 * glyph, the charset gives that glyph's string identifier, and the identifier selects a standard
 * string or an element of the String INDEX. The buffer is held as a pointer, not copied, while
 * names are copied out.
 */
#include "fonts/Type1CFontFile.h"

#include "base/Memory.h"
#include "fonts/BuiltinEncodings.h"
#include "fonts/CffTables.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const int maxOperands = 48;
const int maxRealChars = 64;
// Longer names are cut to this many bytes, not rejected.
const size_t maxStringName = 255;

enum {
    opCharset = 15,
    opEncoding = 16,
    opCharStrings = 17,
    // First byte of a two-byte operator; the byte after it selects the operator.
    opEscape = 12,
};

// Big-endian unsigned reads; the caller has checked that the bytes exist.
unsigned readCard(const unsigned char* p, int size) {
    // The accumulator has 32 bits, so size may be at most 4; readIndex enforces this for offsets.
    unsigned value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Testing pos first keeps length - pos from wrapping, and avoiding pos + n keeps a huge n from
// overflowing. With length 10 and pos 8, n = 2 fits and n = 3 does not.
bool hasBytes(size_t length, size_t pos, size_t n) {
    return pos <= length && n <= length - pos;
}

// Offsets from the top dictionary are reals in the format; a value that is
// not finite or beyond any buffer becomes -1, which points nowhere.
int64_t offsetFrom(double value) {
    // Written as a negated range test because NaN fails both comparisons and must also end up as
    // -1; converting such a value to an integer would be undefined.
    if (!(value > -1e15 && value < 1e15))
        return -1;
    return static_cast<int64_t>(value); // truncates towards zero
}

} // namespace

// An INDEX: a 2-byte count, then (for a non-empty one) a 1-byte offset
// size, count + 1 offsets and the data. An empty INDEX is the count alone.
Type1CFontFile::Index Type1CFontFile::readIndex(const unsigned char* buffer, size_t length,
                                                size_t pos) {
    // Stays invalid until the last check passes, so an early return yields an index that
    // indexElement refuses.
    Index index = {false, 0, 0, 0, 0, 0};
    if (!hasBytes(length, pos, 2))
        return index;
    index.count = static_cast<int>(readCard(buffer + pos, 2));
    if (index.count == 0) {
        index.valid = true;
        index.end = pos + 2;
        return index;
    }
    if (!hasBytes(length, pos + 2, 1))
        return index;
    index.offsetSize = buffer[pos + 2];
    if (index.offsetSize < 1 || index.offsetSize > 4)
        return index;
    index.offsets = pos + 3;
    size_t tableBytes = static_cast<size_t>(index.count + 1) * index.offsetSize;
    if (!hasBytes(length, index.offsets, tableBytes))
        return index;
    // Offsets count from 1, hence the base one byte before the data. For pos 4, count 2 and
    // offsetSize 1, the offsets sit at 7 to 9, dataBase is 9 and the data starts at 10; a last
    // offset of 5 makes end 14.
    index.dataBase = index.offsets + tableBytes - 1;
    size_t last =
        readCard(buffer + index.offsets + index.count * index.offsetSize, index.offsetSize);
    // Only the final offset is checked here, as it alone determines end. The offsets of single
    // elements are checked by indexElement when one is asked for.
    if (last < 1 || !hasBytes(length, index.dataBase, last))
        return index;
    index.end = index.dataBase + last;
    index.valid = true;
    return index;
}

// Yields the half-open range [start, end) of element i. An element ends where the next begins,
// which is why the table has count + 1 offsets. Equal offsets give an empty element, which is
// accepted; on false, start and end are left untouched.
bool Type1CFontFile::indexElement(const unsigned char* buffer, size_t length, const Index& index,
                                  int i, size_t* start, size_t* end) {
    if (!index.valid || i < 0 || i >= index.count)
        return false;
    const unsigned char* offsets = buffer + index.offsets;
    size_t first = readCard(offsets + i * index.offsetSize, index.offsetSize);
    size_t after = readCard(offsets + (i + 1) * index.offsetSize, index.offsetSize);
    if (first < 1 || after < first || !hasBytes(length, index.dataBase, after))
        return false;
    *start = index.dataBase + first;
    *end = index.dataBase + after;
    return true;
}

// Operands of the top dictionary. A real is a run of nibbles, high nibble
// first: digits, ".", "e", "e-", a reserved nibble, "-", and 15 to end.
Type1CFontFile::Number Type1CFontFile::readNumber(const unsigned char* buffer, size_t end,
                                                  size_t pos) {
    Number number = {false, 0, pos};
    if (pos >= end)
        return number;
    int b0 = buffer[pos];
    if (b0 == 28 || b0 == 29) {
        int size = b0 == 28 ? 2 : 4;
        if (!hasBytes(end, pos + 1, size))
            return number;
        unsigned raw = readCard(buffer + pos + 1, size);
        number.value =
            b0 == 28 ? static_cast<double>(raw) : static_cast<double>(static_cast<int32_t>(raw));
        number.next = pos + 1 + size;
    } else if (b0 == 30) {
        static const char nibbleText[] = "0123456789.ee -";
        // The two spare places are for the terminator and for the '-' that nibble 12 may add after
        // the last character allowed by the loop.
        char text[maxRealChars + 2];
        int n = 0;
        size_t p = pos + 1;
        bool done = false;
        while (!done && p < end && n < maxRealChars) {
            int byte = buffer[p++];
            for (int shift = 4; shift >= 0 && !done && n < maxRealChars; shift -= 4) {
                int nibble = (byte >> shift) & 0x0f;
                if (nibble == 15) {
                    done = true;
                    break;
                }
                text[n++] = nibbleText[nibble];
                // Nibble 12 stands for two characters, "e-". The bytes 1E 1C 3F therefore become
                // "1e-3", which is 0.001.
                if (nibble == 12)
                    text[n++] = '-';
            }
        }
        text[n] = '\0';
        number.value = strtod(text, nullptr);
        number.next = p;
    } else if (b0 >= 32 && b0 <= 246) {
        // One byte covers -107 (byte 32) to 107 (byte 246).
        number.value = b0 - 139;
        number.next = pos + 1;
    } else if (b0 >= 247) {
        if (!hasBytes(end, pos + 1, 1))
            return number;
        int b1 = buffer[pos + 1];
        // The two-byte forms carry on where the single byte stops: 247 0 gives 108, 250 255 gives
        // 1131 and 251 0 gives -108.
        number.value = b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108;
        number.next = pos + 2;
    } else {
        // Bytes 0 to 27 and 31 end up here; readTopDict takes them as operators before it calls
        // this method.
        return number;
    }
    number.valid = true;
    return number;
}

Type1CFontFile::Type1CFontFile(const unsigned char* data, size_t dataLength)
    : buffer(data), length(dataLength) {
    // Gives strings a defined, invalid state for the early returns in parse that come before the
    // String INDEX is read.
    strings = {false, 0, 0, 0, 0, 0};
    parse();
}

// The header's third byte is its size; the Name, Top DICT and String
// INDEXes follow one another from there.
void Type1CFontFile::parse() {
    if (length < 3)
        return;
    Index names = readIndex(buffer, length, buffer[2]);
    size_t start, end;
    if (!names.valid)
        return;
    // A missing font name does not stop the parse: name stays null, and names.end still locates
    // the next INDEX.
    if (indexElement(buffer, length, names, 0, &start, &end)) {
        size_t n = end - start < maxStringName ? end - start : maxStringName;
        name.reset(static_cast<char*>(checkedAlloc(n + 1)));
        memcpy(name.get(), buffer + start, n);
        name[n] = '\0';
    }
    Index topDicts = readIndex(buffer, length, names.end);
    if (!indexElement(buffer, length, topDicts, 0, &start, &end))
        return;
    TopDict top = readTopDict(start, end);
    // Validity is not required here, since identifiers below cffStandardStringCount resolve
    // without this INDEX.
    strings = readIndex(buffer, length, topDicts.end);

    // 0 and 1 select predefined encodings and are not positions. They need no charset, so both
    // cases return before one is read.
    if (top.encoding == 0) {
        encoding = fontProgramStandardEncoding.copy();
        return;
    }
    if (top.encoding == 1) {
        encoding = cffExpertEncoding.copy();
        return;
    }
    if (top.encoding < 0 || !hasBytes(length, static_cast<size_t>(top.encoding), 1))
        return;
    // Only the count of the CharStrings INDEX matters: the glyph data itself
    // may lie past the end of a cut program.
    int glyphCount = 0;
    if (top.charStrings > 0 && hasBytes(length, static_cast<size_t>(top.charStrings), 2))
        glyphCount = static_cast<int>(readCard(buffer + top.charStrings, 2));
    std::unique_ptr<int[], CheckedFree> identifiers(readCharset(top.charset, glyphCount));
    readOwnEncoding(static_cast<size_t>(top.encoding), identifiers.get(), glyphCount);
}

// Operands pile up until an operator byte; only the three offsets matter.
Type1CFontFile::TopDict Type1CFontFile::readTopDict(size_t pos, size_t end) const {
    // The zeros are meaningful defaults when an operator is absent: the ISOAdobe charset, the
    // standard encoding, and no CharStrings.
    TopDict top = {0, 0, 0};
    double operands[maxOperands];
    int count = 0;
    while (pos < end) {
        int b0 = buffer[pos];
        if (b0 <= 27 || b0 == 31) {
            int op = b0;
            ++pos;
            if (op == opEscape) {
                op = -1; // two-byte operators set nothing we read
                // This may step past end when the escape is the last byte; the loop condition then
                // ends the scan.
                ++pos;
            }
            if (count > 0) {
                if (op == opCharset)
                    top.charset = offsetFrom(operands[0]);
                else if (op == opEncoding)
                    top.encoding = offsetFrom(operands[0]);
                else if (op == opCharStrings)
                    top.charStrings = offsetFrom(operands[0]);
            }
            // Operands belong to the one operator that follows them, so each operator clears them,
            // including those that are ignored.
            count = 0;
            continue;
        }
        Number number = readNumber(buffer, end, pos);
        // Without a valid number the start of the next item is unknown. The offsets found so far
        // are kept.
        if (!number.valid)
            break;
        // Surplus operands are dropped but still skipped over, which keeps the scan in step.
        if (count < maxOperands)
            operands[count++] = number.value;
        pos = number.next;
    }
    return top;
}

int* Type1CFontFile::readCharset(int64_t offset, int glyphCount) const {
    // The extra element keeps the allocation from being empty when glyphCount is 0.
    int* identifiers = static_cast<int*>(checkedAlloc((glyphCount + 1) * sizeof(int)));
    for (int glyph = 0; glyph < glyphCount; ++glyph)
        identifiers[glyph] = -1;
    const uint16_t* predefined = nullptr;
    int predefinedSize = 0;
    // 0, 1 and 2 name predefined charsets; larger values are positions in the buffer. Glyphs
    // beyond a predefined table keep -1 and so have no name.
    if (offset == 0) {
        predefined = cffIsoAdobeCharset;
        predefinedSize = cffIsoAdobeCharsetSize;
    } else if (offset == 1) {
        predefined = cffExpertCharset;
        predefinedSize = cffExpertCharsetSize;
    } else if (offset == 2) {
        predefined = cffExpertSubsetCharset;
        predefinedSize = cffExpertSubsetCharsetSize;
    }
    if (predefined) {
        for (int glyph = 0; glyph < glyphCount && glyph < predefinedSize; ++glyph)
            identifiers[glyph] = predefined[glyph];
    } else if (offset > 0 && glyphCount > 0) {
        // The program's own charset leaves out glyph 0, whose identifier is fixed at 0 (.notdef).
        identifiers[0] = 0;
        readOwnCharset(static_cast<size_t>(offset), identifiers, glyphCount);
    }
    return identifiers;
}

// Format 0 lists one identifier per glyph from glyph 1 on; formats 1 and 2
// list ranges of consecutive identifiers with a 1- or 2-byte count of the
// glyphs after the first.
void Type1CFontFile::readOwnCharset(size_t pos, int* identifiers, int glyphCount) const {
    if (!hasBytes(length, pos, 1))
        return;
    int format = buffer[pos++];
    int glyph = 1;
    if (format == 0) {
        for (; glyph < glyphCount && hasBytes(length, pos, 2); ++glyph, pos += 2)
            identifiers[glyph] = static_cast<int>(readCard(buffer + pos, 2));
        return;
    }
    if (format != 1 && format != 2)
        return;
    int countSize = format == 1 ? 1 : 2;
    while (glyph < glyphCount && hasBytes(length, pos, 2 + countSize)) {
        int first = static_cast<int>(readCard(buffer + pos, 2));
        int left = static_cast<int>(readCard(buffer + pos + 2, countSize));
        pos += 2 + countSize;
        // The count excludes the first glyph, so the loop includes left: first 34 with left 2
        // gives 34, 35 and 36 to three glyphs. The glyph bound cuts a range that runs past the
        // array.
        for (int i = 0; i <= left && glyph < glyphCount; ++i)
            identifiers[glyph++] = first + i;
    }
}

char* Type1CFontFile::nameOfIdentifier(int identifier) const {
    if (identifier < 0)
        return nullptr;
    // Identifiers below this count are standard strings; the rest index the String INDEX from 0,
    // so cffStandardStringCount itself is element 0.
    if (identifier < cffStandardStringCount)
        return copyCString(cffStandardStrings[identifier]);
    size_t start, end;
    if (!indexElement(buffer, length, strings, identifier - cffStandardStringCount, &start, &end))
        return nullptr;
    size_t n = end - start < maxStringName ? end - start : maxStringName;
    char* text = static_cast<char*>(checkedAlloc(n + 1));
    memcpy(text, buffer + start, n);
    text[n] = '\0';
    return text;
}

char* Type1CFontFile::nameOfGlyph(const int* identifiers, int glyphCount, int glyph) const {
    if (glyph < 0 || glyph >= glyphCount)
        return nullptr;
    return nameOfIdentifier(identifiers[glyph]);
}

// Format 0: a count and one code per glyph from glyph 1 on. Format 1:
// ranges of a first code and a count of the codes after it, given to the
// glyphs in order from glyph 1 on. Bit 0x80 of the format adds supplements
// after the codes or ranges.
void Type1CFontFile::readOwnEncoding(size_t pos, const int* identifiers, int glyphCount) {
    int format = buffer[pos++];
    // Created before the remaining checks, so a cut or unknown encoding leaves an empty one, not
    // null.
    encoding = new GlyphEncoding();
    if ((format & 0x7f) == 0) {
        if (!hasBytes(length, pos, 1))
            return;
        int count = buffer[pos++];
        // Exclusive bound: count 3 with 10 glyphs gives 4, so glyphs 1 to 3 are named; with 2
        // glyphs only glyph 1 is.
        int last = count + 1 < glyphCount ? count + 1 : glyphCount;
        for (int glyph = 1; glyph < last && hasBytes(length, pos + glyph - 1, 1); ++glyph) {
            char* glyphName = nameOfGlyph(identifiers, glyphCount, glyph);
            if (glyphName)
                encoding->setGlyphName(buffer[pos + glyph - 1], glyphName);
        }
        // Skips all the codes, even if the loop stopped early at the glyph count, because
        // supplements start after the whole list.
        pos += count;
    } else if ((format & 0x7f) == 1) {
        if (!hasBytes(length, pos, 1))
            return;
        int ranges = buffer[pos++];
        int glyph = 1;
        for (int r = 0; r < ranges && hasBytes(length, pos + 2 * r, 2); ++r) {
            int first = buffer[pos + 2 * r];
            int left = buffer[pos + 2 * r + 1];
            // glyph runs on across ranges while i restarts: ranges (65, 2) and (97, 0) give codes
            // 65 to 67 to glyphs 1 to 3 and code 97 to glyph 4.
            for (int i = 0; i <= left && glyph < glyphCount; ++i, ++glyph) {
                char* glyphName = nameOfGlyph(identifiers, glyphCount, glyph);
                if (glyphName)
                    encoding->setGlyphName(first + i, glyphName);
            }
        }
        pos += 2 * static_cast<size_t>(ranges);
    } else {
        // The length of an unknown format is not known, so its supplements cannot be located
        // either.
        return;
    }
    if (format & 0x80)
        readSupplements(pos);
}

void Type1CFontFile::readSupplements(size_t pos) {
    if (!hasBytes(length, pos, 1))
        return;
    int count = buffer[pos++];
    // Each supplement is a code byte and a two-byte string identifier. It names the string
    // directly, without going through a glyph or the charset.
    for (int i = 0; i < count && hasBytes(length, pos, 3); ++i, pos += 3) {
        char* glyphName = nameOfIdentifier(static_cast<int>(readCard(buffer + pos + 1, 2)));
        if (glyphName)
            encoding->setGlyphName(buffer[pos], glyphName);
    }
}
