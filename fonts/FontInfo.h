// A FontInfo is everything the converter knows about one font of a page: its
// resource tag, its base-font name, its kind and descriptor flags, the glyph
// name of each one-byte code (a GlyphEncoding it owns) and the advance of
// each code in text space units per unit of font size. It is built once
// from the font dictionary and never changes; the graphics states that use
// it only point at it, and its FontResources set (or the document's
// FontCache) deletes it.
//
// Building it reads, where needed, the font's embedded program or a font
// file found on the font path, but keeps neither: only the encoding learnt
// from them stays. Every font is handled as a font of one-byte codes; a
// Type 0 font is reported and gets an empty encoding.
//
// Where the settings ask for Type 0 fonts and ToUnicode maps to be read, a
// Type 0 font whose encoding is an identity or an embedded CMap becomes a
// composite font instead: its CMap splits strings into codes of one to four
// bytes and gives each its CID, whose advance comes from the descendant's
// widths. Any font then also keeps its ToUnicode map, the text of its codes.
// The FontInfo owns the CMap, the widths and the map.
#pragma once

#include "base/ByteString.h"
#include "fonts/GlyphEncoding.h"

#include <memory>

class CidWidths;
class CMap;
class PdfDict;
class PdfObject;
class ToUnicodeMap;

// What the output device derives from a font once and keeps with it (the
// text each code produces), so that it is not derived again for every string
// shown; the font owns it.
class FontAttachment {
public:
    virtual ~FontAttachment() = default;
};

class FontInfo {
public:
    enum Kind {
        kindOther = 0,
        kindType1 = 1,
        kindType1C = 2,
        kindType3 = 3,
        kindTrueType = 4,
        kindType0 = 5,
    };

    // Descriptor flag bits; only these are ever tested.
    enum Flag {
        flagFixedPitch = 1,
        flagSerif = 2,
        flagSymbolic = 4,
        flagItalic = 64,
        flagBold = 262144,
    };

    // The dictionary stays the caller's; (num, gen) is its reference.
    FontInfo(const char* tag, int num, int gen, PdfDict* dict);
    ~FontInfo();

    FontInfo(const FontInfo&) = delete;
    FontInfo& operator=(const FontInfo&) = delete;

    bool matchesTag(const char* text) const { return tag.compare(text) == 0; }
    const ByteString* getTag() const { return &tag; }
    int getObjectNumber() const { return idNum; }
    int getGeneration() const { return idGen; }
    // The BaseFont name exactly as written; null when there is none.
    const ByteString* baseFontName() const { return name.get(); }
    int fontKind() const { return kind; }
    int getFlags() const { return flags; }
    bool isFixedPitch() const { return flags & flagFixedPitch; }
    bool isSerif() const { return flags & flagSerif; }
    bool isSymbolic() const { return flags & flagSymbolic; }
    bool isItalic() const { return flags & flagItalic; }
    bool isBold() const { return flags & flagBold; }

    // Reference of the embedded program, (-1, -1) when there is none.
    int embeddedProgramNumber() const { return programNum; }
    int embeddedProgramGeneration() const { return programGen; }
    // Path of a font file found on the font path; null when none was.
    const ByteString* externalFile() const { return externalPath.get(); }

    const GlyphEncoding* fontEncoding() const { return encoding.get(); }
    // The encoding's name for a code, or null.
    const char* glyphNameOf(int code) const;
    // Advance of a byte code (only its low eight bits count).
    double widthOf(int code) const { return widths[code & 0xff]; }
    // The sum of widthOf over the bytes of s.
    double stringWidth(const ByteString* s) const;
    const double* fontMatrix() const { return matrix; }

    // A composite font: its strings are read code by code through readCode.
    bool isComposite() const { return cmap != nullptr; }
    // A composite font whose text advances down the page.
    bool isVertical() const;
    // The code at byte at of s (at below the length): its value and CID;
    // the result is its length in bytes. A simple font's codes are bytes,
    // each its own CID.
    int readCode(const ByteString* s, int at, unsigned* code, unsigned* cid) const;
    // Horizontal advance of a CID of a composite font per unit of font size.
    double cidAdvanceOf(unsigned cid) const;
    // Vertical advance (negative: down) and vertical origin of a CID, per
    // unit of font size.
    void cidVerticalMetricsOf(unsigned cid, double* w1y, double* vx, double* vy) const;
    // The characters that the ToUnicode map gives a code (at most max); 0
    // when the font has no map or the map no entry for the code.
    int unicodeOf(unsigned code, unsigned* chars, int max) const;
    bool hasToUnicode() const { return toUnicode != nullptr; }

    // The device's attachment, null until one is attached.
    FontAttachment* attachment() const { return attached.get(); }
    // Keeps the attachment, replacing an earlier one.
    void attach(std::unique_ptr<FontAttachment> a) { attached = std::move(a); }

    // Embedded programs read so far in this process, each through its
    // filters: a font shared by many pages is read once.
    static long embeddedProgramsRead();

    // Longest embedded program read into memory; the readers only need its
    // start, and a stream that decodes to more is cut there.
    static const int maxEmbeddedProgram = 32 << 20;

private:
    void readKind(PdfDict* dict);
    void readDescriptor(PdfDict* dict);
    void findExternalFile();
    void readFontMatrix(PdfDict* dict);
    void readEncoding(PdfDict* dict);
    void takeProgramEncoding();
    void applyDifferences(const PdfObject* differences);
    void readWidths(PdfDict* dict);
    void readType0(PdfDict* dict);
    bool readComposite(PdfDict* dict);
    void readDescendant(PdfObject* descendant);
    void readToUnicode(PdfDict* dict);
    bool readWidthsArray(PdfDict* dict);
    void useSubstitutionWidths();
    void useStandardWidths();

    ByteString tag;
    int idNum;
    int idGen;
    std::unique_ptr<ByteString> name;
    int standardIndex; // entry in the standard-font table, or -1
    int kind;
    int flags;
    int programNum;
    int programGen;
    std::unique_ptr<ByteString> externalPath;
    double matrix[6];
    std::unique_ptr<GlyphEncoding> encoding;
    double widths[256];
    std::unique_ptr<FontAttachment> attached;
    std::unique_ptr<CMap> cmap;
    std::unique_ptr<CidWidths> cidWidths;
    std::unique_ptr<ToUnicodeMap> toUnicode;
};
