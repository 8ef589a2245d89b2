#include "fonts/FontInfo.h"

#include "base/ConfigParams.h"
#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "base/Settings.h"
#include "fonts/BuiltinEncodings.h"
#include "fonts/CMap.h"
#include "fonts/CidWidths.h"
#include "fonts/StandardFonts.h"
#include "fonts/ToUnicodeMap.h"
#include "fonts/Type1CFontFile.h"
#include "fonts/Type1FontFile.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "stream/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

int kindFromSubtype(const PdfObject& subtype) {
    if (subtype.hasName("Type1"))
        return FontInfo::kindType1;
    if (subtype.hasName("Type1C"))
        return FontInfo::kindType1C;
    if (subtype.hasName("Type3"))
        return FontInfo::kindType3;
    if (subtype.hasName("TrueType"))
        return FontInfo::kindTrueType;
    if (subtype.hasName("Type0"))
        return FontInfo::kindType0;
    return FontInfo::kindOther;
}

bool hasBytes(const ByteString* s, const char* text) {
    return s && s->getLength() == static_cast<int>(strlen(text)) && s->compare(text) == 0;
}

// Opens a path for reading only when it names a regular file. Opening a
// device can act on it (a watchdog starts, a tape rewinds), so the type is
// looked at before the open; the open itself does not wait, in case a pipe
// took the file's place meanwhile, and the type is checked again on what was
// opened before the stream is made.
FILE* openRegularFile(const char* path) {
    struct stat before;
    if (stat(path, &before) != 0 || !S_ISREG(before.st_mode))
        return nullptr;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

bool canOpenRegularFile(const char* path) {
    FILE* file = openRegularFile(path);
    if (!file)
        return false;
    fclose(file);
    return true;
}

// The name comes from the document: one that could step out of the font
// path directories, or that the file system would cut short, is never
// looked up.
bool isSafeFileName(const ByteString* name) {
    int n = name->getLength();
    if (name->compare(".") == 0 || name->compare("..") == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        char c = name->byteAt(i);
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

// A font program in memory, freed with the holder.
struct ProgramBytes {
    unsigned char* bytes = nullptr;
    size_t length = 0;
    ~ProgramBytes() { checkedFree(bytes); }
};

// The file is read whole; a short read keeps what arrived, since the
// encoding lives at the start of a program.
bool readExternalProgram(const ByteString* path, ProgramBytes* program) {
    FILE* file = openRegularFile(path->cString());
    if (!file) {
        reportError(-1, "Internal: external font file '%s' vanished", path->cString());
        return false;
    }
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0) {
        reportError(-1, "Error reading external font file '%s'", path->cString());
        fclose(file);
        return false;
    }
    program->bytes = static_cast<unsigned char*>(checkedAlloc(size > 0 ? size : 1));
    program->length = fread(program->bytes, 1, size, file);
    if (program->length < static_cast<size_t>(size))
        reportError(-1, "Error reading external font file '%s'", path->cString());
    fclose(file);
    return true;
}

long programsRead = 0;

// The stream is decoded through its filters in blocks, into a buffer that
// doubles as it fills, up to the program limit.
bool readEmbeddedProgram(int num, int gen, ProgramBytes* program) {
    PdfObject ref;
    ref.setRef(num, gen);
    PdfObject stream;
    ref.resolve(&stream);
    if (!stream.isStream()) {
        reportError(-1, "Embedded font file is not a stream");
        return false;
    }
    ++programsRead;
    const size_t limit = static_cast<size_t>(FontInfo::maxEmbeddedProgram);
    size_t capacity = 0;
    Stream* data = stream.streamValue();
    data->restart();
    while (program->length < limit) {
        if (program->length == capacity) {
            capacity = capacity ? capacity * 2 : 16384;
            if (capacity > limit)
                capacity = limit;
            program->bytes = static_cast<unsigned char*>(checkedRealloc(program->bytes, capacity));
        }
        int wanted = static_cast<int>(capacity - program->length);
        int got = data->read(program->bytes + program->length, wanted);
        program->length += static_cast<size_t>(got);
        if (got < wanted)
            break;
    }
    return true;
}

} // namespace

FontInfo::FontInfo(const char* tagText, int num, int gen, PdfDict* dict)
    : tag(tagText), idNum(num), idGen(gen), standardIndex(-1), kind(kindOther), flags(flagSerif),
      programNum(-1), programGen(-1) {
    for (double& w : widths)
        w = 0;
    PdfObject baseFont;
    dict->value("BaseFont", &baseFont);
    if (baseFont.isName()) {
        name.reset(new ByteString(baseFont.nameText()));
        standardIndex = findStandardFont(name->cString(), name->getLength());
    }

    readKind(dict);
    if (kind == kindTrueType && hasBytes(name.get(), "Arial"))
        flags = 0;
    else if (kind == kindTrueType && hasBytes(name.get(), "CourierNew"))
        flags = flagFixedPitch;
    readDescriptor(dict);
    if (kind == kindType1 && name)
        findExternalFile();
    readFontMatrix(dict);
    if (kind == kindType0) {
        if (!settings.unicode || !readComposite(dict))
            readType0(dict);
    } else {
        readEncoding(dict);
        readWidths(dict);
    }
    // A Type 0 font of a CMap that is not read shows no text.
    if (settings.unicode && (kind != kindType0 || cmap))
        readToUnicode(dict);
}

// The members' types are complete only here.
FontInfo::~FontInfo() = default;

bool FontInfo::isVertical() const {
    return cmap && cmap->isVertical();
}

int FontInfo::readCode(const ByteString* s, int at, unsigned* code, unsigned* cid) const {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s->cString()) + at;
    if (!cmap) {
        *code = *cid = bytes[0];
        return 1;
    }
    return cmap->readCode(bytes, s->getLength() - at, code, cid);
}

double FontInfo::cidAdvanceOf(unsigned cid) const {
    return cidWidths ? cidWidths->advanceOf(cid) * 0.001 : 0;
}

void FontInfo::cidVerticalMetricsOf(unsigned cid, double* w1y, double* vx, double* vy) const {
    *w1y = *vx = *vy = 0;
    if (!cidWidths)
        return;
    cidWidths->verticalMetricsOf(cid, w1y, vx, vy);
    *w1y *= 0.001;
    *vx *= 0.001;
    *vy *= 0.001;
}

int FontInfo::unicodeOf(unsigned code, unsigned* chars, int max) const {
    return toUnicode ? toUnicode->lookup(code, chars, max) : 0;
}

long FontInfo::embeddedProgramsRead() {
    return programsRead;
}

const char* FontInfo::glyphNameOf(int code) const {
    if (!encoding || code < 0 || code >= encoding->getSize())
        return nullptr;
    return encoding->nameOf(code);
}

double FontInfo::stringWidth(const ByteString* s) const {
    double sum = 0;
    for (int i = 0; i < s->getLength(); ++i)
        sum += widthOf(static_cast<unsigned char>(s->byteAt(i)));
    return sum;
}

void FontInfo::readKind(PdfDict* dict) {
    PdfObject subtype;
    dict->value("Subtype", &subtype);
    kind = kindFromSubtype(subtype);
}

// The descriptor may replace the flags and name the embedded program: the
// FontFile of a Type 1 font, the FontFile2 of a TrueType font, or else a
// FontFile3, whose own Subtype then decides the kind again.
void FontInfo::readDescriptor(PdfDict* dict) {
    PdfObject descriptor;
    dict->value("FontDescriptor", &descriptor);
    if (!descriptor.isDict())
        return;
    PdfObject value;
    descriptor.dictLookup("Flags", &value);
    if (value.isInt())
        flags = value.intValue();
    if (kind == kindType1) {
        descriptor.dictLookupRaw("FontFile", &value);
        if (value.isRef()) {
            programNum = value.refNumber();
            programGen = value.refGeneration();
        }
    }
    if (programNum < 0 && kind == kindTrueType) {
        descriptor.dictLookupRaw("FontFile2", &value);
        if (value.isRef()) {
            programNum = value.refNumber();
            programGen = value.refGeneration();
        }
    }
    if (programNum < 0) {
        descriptor.dictLookupRaw("FontFile3", &value);
        if (value.isRef()) {
            programNum = value.refNumber();
            programGen = value.refGeneration();
            PdfObject program;
            value.resolve(&program);
            if (program.isStream() && program.streamGetDict()) {
                PdfObject subtype;
                program.streamGetDict()->value("Subtype", &subtype);
                kind = kindFromSubtype(subtype);
            }
        }
    }
}

// Each directory of the font path is tried with the name as it is, then
// with ".pfb", then with ".pfa"; the first regular file that opens wins.
void FontInfo::findExternalFile() {
    if (!isSafeFileName(name.get()))
        return;
    for (ByteString* const* dir = fontSearchPath(); *dir; ++dir) {
        std::unique_ptr<ByteString> path(joinPath((*dir)->copy(), name->cString()));
        if (!canOpenRegularFile(path->cString())) {
            path->append(".pfb");
            if (!canOpenRegularFile(path->cString())) {
                path->erase(path->getLength() - 4, 4)->append(".pfa");
                if (!canOpenRegularFile(path->cString()))
                    continue;
            }
        }
        externalPath = std::move(path);
        return;
    }
}

void FontInfo::readFontMatrix(PdfDict* dict) {
    static const double identity[6] = {1, 0, 0, 1, 0, 0};
    memcpy(matrix, identity, sizeof(matrix));
    PdfObject array;
    dict->value("FontMatrix", &array);
    if (array.isArray()) {
        for (int i = 0; i < 6 && i < array.arrayCount(); ++i) {
            PdfObject element;
            array.arrayItem(i, &element);
            if (element.isNumber())
                matrix[i] = element.numberValue();
        }
    }
}

// The named base encoding first, then the program's own encoding, then the
// font's default, and the Differences last.
void FontInfo::readEncoding(PdfDict* dict) {
    PdfObject encodingEntry;
    dict->value("Encoding", &encodingEntry);
    PdfObject base;
    if (encodingEntry.isDict())
        encodingEntry.dictLookup("BaseEncoding", &base);
    else
        encodingEntry.duplicate(&base);
    if (base.hasName("MacRomanEncoding"))
        encoding.reset(macRomanEncoding.copy());
    else if (base.hasName("WinAnsiEncoding"))
        encoding.reset(winAnsiEncoding.copy());
    else if (base.hasName("StandardEncoding"))
        encoding.reset(standardLatinEncoding.copy());

    if ((kind == kindType1 || kind == kindType1C) && (externalPath || programNum >= 0))
        takeProgramEncoding();

    if (!encoding) {
        if (standardIndex >= 0)
            encoding.reset(standardFonts[standardIndex].encoding->copy());
        else if (kind == kindTrueType)
            encoding.reset(macRomanEncoding.copy());
        else
            encoding.reset(standardLatinEncoding.copy());
    }

    if (encodingEntry.isDict()) {
        PdfObject differences;
        encodingEntry.dictLookup("Differences", &differences);
        if (differences.isArray())
            applyDifferences(&differences);
    }
}

// The program is read and parsed even when the dictionary already named an
// encoding; its own encoding is used only when none exists yet.
void FontInfo::takeProgramEncoding() {
    ProgramBytes program;
    bool read = externalPath ? readExternalProgram(externalPath.get(), &program)
                             : readEmbeddedProgram(programNum, programGen, &program);
    if (!read)
        return;
    std::unique_ptr<FontFile> file;
    if (kind == kindType1)
        file.reset(new Type1FontFile(program.bytes, program.length));
    else
        file.reset(new Type1CFontFile(program.bytes, program.length));
    if (!encoding)
        encoding.reset(file->builtInEncoding(true));
}

// An integer moves the code counter; a name goes to the counter's code and
// moves it on by one, whether or not the code is inside the table.
void FontInfo::applyDifferences(const PdfObject* differences) {
    int64_t code = 0;
    for (int i = 0; i < differences->arrayCount(); ++i) {
        PdfObject element;
        differences->arrayItem(i, &element);
        if (element.isInt()) {
            code = element.intValue();
        } else if (element.isName()) {
            if (code >= 0 && code <= 255)
                encoding->setGlyphName(static_cast<int>(code), copyCString(element.nameText()));
            ++code;
        } else {
            reportError(-1, "Wrong type in font encoding resource differences (%s)",
                        element.kindName());
        }
    }
}

void FontInfo::readWidths(PdfDict* dict) {
    if (standardIndex >= 0)
        useStandardWidths();
    else if (!readWidthsArray(dict))
        useSubstitutionWidths();
}

// A standard font always uses its built-in widths, looked up by glyph name
// through its built-in encoding; a Widths array is not consulted.
void FontInfo::useStandardWidths() {
    const StandardFont& font = standardFonts[standardIndex];
    for (int code = 0; code < 256; ++code) {
        const char* glyph = glyphNameOf(code);
        int builtIn = glyph ? font.encoding->codeOf(glyph) : -1;
        if (builtIn >= 0)
            widths[code] = font.widths[builtIn] * 0.001;
    }
}

// Codes outside 0..255 and elements past the end of the array are left
// alone. A Type 3 font's widths are in its own glyph space.
bool FontInfo::readWidthsArray(PdfDict* dict) {
    PdfObject array;
    dict->value("Widths", &array);
    if (!array.isArray())
        return false;
    PdfObject value;
    int64_t firstChar = 0;
    int64_t lastChar = 255;
    dict->value("FirstChar", &value);
    if (value.isInt())
        firstChar = value.intValue();
    dict->value("LastChar", &value);
    if (value.isInt())
        lastChar = value.intValue();
    double scale = kind == kindType3 ? matrix[0] : 0.001;
    int64_t from = firstChar > 0 ? firstChar : 0;
    int64_t to = lastChar < 255 ? lastChar : 255;
    for (int64_t code = from; code <= to; ++code) {
        int64_t i = code - firstChar;
        if (i >= array.arrayCount())
            break;
        PdfObject element;
        array.arrayItem(static_cast<int>(i), &element);
        if (element.isNumber())
            widths[code] = element.numberValue() * scale;
    }
    return true;
}

// Without widths of its own a font borrows a standard font's widths chosen
// by its flags, looked up by glyph name through the standard Latin codes.
void FontInfo::useSubstitutionWidths() {
    const uint16_t* table =
        substitutionWidths(substitutionIndex(isFixedPitch(), isSerif(), isBold(), isItalic()));
    for (int code = 0; code < 256; ++code) {
        const char* glyph = glyphNameOf(code);
        int latin = glyph ? standardLatinEncoding.codeOf(glyph) : -1;
        if (latin >= 0)
            widths[code] = table[latin] * 0.001;
    }
}

// Composite fonts are not supported: the descendant is checked only to say
// why, and the font is left with an empty encoding.
void FontInfo::readType0(PdfDict* dict) {
    PdfObject descendants;
    dict->value("DescendantFonts", &descendants);
    PdfObject descendant;
    PdfObject systemInfo;
    if (!descendants.isArray() || descendants.arrayCount() != 1) {
        reportError(-1, "Bad DescendantFonts entry for Type 0 font");
    } else if (!descendants.arrayItem(0, &descendant)->isTypedDict("Font")) {
        reportError(-1, "Bad descendant font of Type 0 font");
    } else if (!descendant.dictLookup("CIDSystemInfo", &systemInfo)->isDict()) {
        reportError(-1, "Bad CIDSystemInfo in Type 0 font descendant");
    } else {
        PdfObject registry;
        PdfObject ordering;
        systemInfo.dictLookup("Registry", &registry);
        systemInfo.dictLookup("Ordering", &ordering);
        if (registry.isString() && ordering.isString()) {
            if (hasBytes(registry.stringValue(), "Adobe") &&
                hasBytes(ordering.stringValue(), "Japan1"))
                reportError(-1, "Dorvik was compiled without Japanese font support");
            else
                reportError(-1, "Uknown Type 0 character set: %s-%s",
                            registry.stringValue()->cString(), ordering.stringValue()->cString());
        } else {
            reportError(-1, "Unknown Type 0 character set");
        }
    }
    encoding.reset(new GlyphEncoding());
    if (!readWidthsArray(dict))
        useSubstitutionWidths();
}

// A Type 0 font becomes composite when its CMap can be read: one of the
// identities by name, or an embedded stream. A predefined CMap by any other
// name, or a broken descendant, leaves the font to the procedure above.
bool FontInfo::readComposite(PdfDict* dict) {
    PdfObject encodingEntry;
    dict->value("Encoding", &encodingEntry);
    PdfObject descendants;
    PdfObject descendant;
    dict->value("DescendantFonts", &descendants);
    bool usable = (encodingEntry.hasName("Identity-H") || encodingEntry.hasName("Identity-V") ||
                   encodingEntry.isStream()) &&
                  descendants.isArray() && descendants.arrayCount() == 1 &&
                  descendants.arrayItem(0, &descendant)->isTypedDict("Font");
    if (usable) {
        if (encodingEntry.isStream())
            cmap.reset(CMap::fromStream(&encodingEntry));
        else
            cmap.reset(CMap::identity(encodingEntry.hasName("Identity-V")));
        readDescendant(&descendant);
        encoding.reset(new GlyphEncoding());
    }
    return usable;
}

// The descendant gives the advances of the CIDs and the descriptor flags.
void FontInfo::readDescendant(PdfObject* descendant) {
    cidWidths.reset(new CidWidths());
    PdfObject w, dw;
    descendant->dictLookup("W", &w);
    descendant->dictLookup("DW", &dw);
    cidWidths->readHorizontal(&w, &dw);
    descendant->dictLookup("W2", &w);
    descendant->dictLookup("DW2", &dw);
    cidWidths->readVertical(&w, &dw);
    PdfObject descriptor;
    PdfObject value;
    if (descendant->dictLookup("FontDescriptor", &descriptor)->isDict() &&
        descriptor.dictLookup("Flags", &value)->isInt())
        flags = value.intValue();
}

void FontInfo::readToUnicode(PdfDict* dict) {
    PdfObject stream;
    if (dict->value("ToUnicode", &stream)->isStream())
        toUnicode.reset(ToUnicodeMap::fromStream(&stream));
}
