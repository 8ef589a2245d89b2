// A FontInfo is everything the converter knows about one font of a page: its
// resource tag, its base-font name, its kind and descriptor flags, the glyph
// name of each one-byte code (a GlyphEncoding it owns) and the advance of
// each code in text space units per unit of font size. It is built once
// from the font dictionary and never changes; the graphics states that use
// it only point at it, and its FontResources set deletes it.
//
// Building it reads, where needed, the font's embedded program or a font
// file found on the font path, but keeps neither: only the encoding learnt
// from them stays. Every font is handled as a font of one-byte codes; a
// Type 0 font is reported and gets an empty encoding.
#pragma once

#include "base/ByteString.h"
#include "fonts/GlyphEncoding.h"

#include <memory>

class PdfDict;
class PdfObject;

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
};
