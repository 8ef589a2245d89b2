/*
 * Delivers an image as file rows, one call per row: mask bytes go straight into the caller's
 * buffer, while samples are read pixel by pixel and sent through the colour map. Rows come in
 * stream order and cannot be revisited.
 */
#include "html/ImageRows.h"

#include "base/Memory.h"
#include "content/ImageColorMap.h"
#include "content/RgbColor.h"
#include "stream/Stream.h"

#include <cstring>

// Rounds up without forming width + 7, which could overflow for a huge width: 9 pixels give 2
// bytes, zero or fewer give 0.
MaskRows::MaskRows(Stream* s, int width)
    : str(s), bytesPerRow(width > 0 ? (width - 1) / 8 + 1 : 0) {
    str->restart();
}

void MaskRows::nextRow(uint8_t* row) {
    int got = str->read(row, bytesPerRow);
    if (got < bytesPerRow)
        memset(row + got, 0xff, static_cast<size_t>(bytesPerRow - got));
}

ColorRows::ColorRows(Stream* str, int w, ImageColorMap* m)
    : reader(str, w, m->componentsPerPixel(), m->bitsPerComponent()), map(m), width(w),
      pixel(static_cast<unsigned char*>(checkedAlloc(
          static_cast<size_t>(m->componentsPerPixel() > 0 ? m->componentsPerPixel() : 1)))) {
    reader.restart();
}

ColorRows::~ColorRows() {
    checkedFree(pixel);
}

// A colour map may hand out values beyond the range.
uint8_t ColorRows::componentByte(double v) {
    double b = v * 255 + 0.5;
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 before
    // the cast.
    if (!(b > 0))
        return 0;
    if (b >= 255)
        return 255;
    return static_cast<uint8_t>(b);
}

void ColorRows::nextRow(uint8_t* rgb) {
    for (int x = 0; x < width; ++x) {
        reader.nextPixel(pixel);
        RgbColor color;
        map->pixelToRgb(pixel, &color);
        *rgb++ = componentByte(color.r);
        *rgb++ = componentByte(color.g);
        *rgb++ = componentByte(color.b);
    }
}
