#include "html/ImageFiles.h"

#include "base/ByteString.h"
#include "base/Memory.h"
#include "html/HtmlFile.h"
#include "html/ImageRows.h"
#include "png/PngImage.h"
#include "stream/Stream.h"

#include <cstdint>
#include <cstdio>

namespace {

void writeSizeLine(HtmlFile* out, int width, int height) {
    char line[32];
    snprintf(line, sizeof(line), "%d %d\n", width, height);
    out->write(line);
}

// Rows into the PNG form, which writes the file whole at the end.
template <class Rows> void writePngRows(HtmlFile* out, int height, Rows* rows, PngImage* png) {
    uint8_t* row = static_cast<uint8_t*>(
        checkedAlloc(static_cast<size_t>(png->rowBytes() > 0 ? png->rowBytes() : 1)));
    for (int y = 0; y < height; ++y) {
        rows->nextRow(row);
        png->addRow(row);
    }
    checkedFree(row);
    ByteString* file = png->finish();
    out->write(file->cString(), file->getLength());
    delete file;
}

template <class Rows> void writeRows(HtmlFile* out, int height, Rows* rows) {
    int size = rows->rowBytes();
    uint8_t* row = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(size > 0 ? size : 1)));
    for (int y = 0; y < height; ++y) {
        rows->nextRow(row);
        out->write(reinterpret_cast<const char*>(row), size);
    }
    checkedFree(row);
}

// The next byte of in, written to out as well; -1 at the end of the data.
int passByte(HtmlFile* out, Stream* in) {
    int c = in->getNextChar();
    if (c >= 0) {
        char byte = static_cast<char>(c);
        out->write(&byte, 1);
    }
    return c;
}

// Copies n bytes of a segment; false when the data ends first.
bool copyBytes(HtmlFile* out, Stream* in, int n) {
    char buffer[256];
    while (n > 0) {
        int piece = n < 256 ? n : 256;
        int got = in->read(reinterpret_cast<uint8_t*>(buffer), piece);
        out->write(buffer, got);
        if (got < piece)
            return false;
        n -= piece;
    }
    return true;
}

} // namespace

void ImageFiles::writePbm(HtmlFile* out, int width, int height, MaskRows* rows) {
    out->write("P4\n");
    writeSizeLine(out, width, height);
    writeRows(out, height, rows);
}

void ImageFiles::writePpm(HtmlFile* out, int width, int height, ColorRows* rows) {
    out->write("P6\n");
    writeSizeLine(out, width, height);
    out->write("255\n");
    writeRows(out, height, rows);
}

void ImageFiles::writeColorPng(HtmlFile* out, int width, int height, ColorRows* rows) {
    PngImage png(width, height);
    writePngRows(out, height, rows, &png);
}

void ImageFiles::writeMaskPng(HtmlFile* out, int width, int height, MaskRows* rows,
                              int paintedSample, const uint8_t fill[3]) {
    PngImage png(width, height, paintedSample, fill);
    writePngRows(out, height, rows, &png);
}

// Where JPEG data ends is found by walking it: each marker (0xFF, any fill
// bytes 0xFF, a code) is a segment with a 16-bit length, high byte first,
// that counts itself but not the marker, except for the markers that stand
// alone (SOI, RST0 to RST7, TEM). Segment contents are skipped by their
// length, since an embedded thumbnail may hold markers of its own. Between
// segments lies entropy-coded data, in which 0xFF 0x00 is a data byte. EOI
// ends the data.
void ImageFiles::copyJpeg(HtmlFile* out, Stream* encoded, bool stopAtEndOfImage) {
    encoded->restart();
    if (!stopAtEndOfImage) {
        uint8_t buffer[4096];
        for (int n; (n = encoded->read(buffer, static_cast<int>(sizeof(buffer)))) > 0;)
            out->write(reinterpret_cast<const char*>(buffer), n);
        return;
    }
    for (int c; (c = passByte(out, encoded)) >= 0;) {
        if (c != 0xff)
            continue;
        int code;
        do
            code = passByte(out, encoded);
        while (code == 0xff);
        if (code < 0 || code == 0xd9)
            return;
        bool standalone =
            code == 0x00 || code == 0x01 || code == 0xd8 || (code >= 0xd0 && code <= 0xd7);
        if (standalone)
            continue;
        int high = passByte(out, encoded);
        int low = high < 0 ? -1 : passByte(out, encoded);
        if (low < 0)
            return;
        int length = (high << 8) | low;
        if (length > 2 && !copyBytes(out, encoded, length - 2))
            return;
    }
}
