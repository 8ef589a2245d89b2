#include "png/PngImage.h"

#include "base/ByteString.h"
#include "base/Memory.h"
#include "png/PngWriter.h"

#include <cstring>
#include <initializer_list>

namespace {

// Marks the grey values used; false at the first pixel that is not grey.
bool collectGreys(const uint8_t* rgb, size_t pixels, bool* valueUsed) {
    memset(valueUsed, 0, 256 * sizeof(bool));
    for (size_t i = 0; i < pixels; ++i, rgb += 3) {
        if (rgb[0] != rgb[1] || rgb[0] != rgb[2])
            return false;
        valueUsed[rgb[0]] = true;
    }
    return true;
}

// Packs one row of grey bytes into samples of depth bits, high bits first.
void packGreyRow(const uint8_t* rgb, int width, int depth, uint8_t* row, int rowBytes) {
    memset(row, 0, static_cast<size_t>(rowBytes));
    const int step = 255 / ((1 << depth) - 1);
    const int perByte = 8 / depth;
    for (int x = 0; x < width; ++x) {
        int level = rgb[3 * x] / step;
        int shift = 8 - depth * (x % perByte + 1);
        row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (level << shift));
    }
}

} // namespace

int PngImage::greyDepthFor(const bool* valueUsed) {
    for (int depth : {1, 2, 4}) {
        int step = 255 / ((1 << depth) - 1);
        bool exact = true;
        for (int v = 0; v < 256 && exact; ++v)
            exact = !valueUsed[v] || v % step == 0;
        if (exact)
            return depth;
    }
    return 8;
}

ByteString* PngImage::fromRgb(const uint8_t* rgb, int width, int height) {
    const size_t rowStride = 3 * static_cast<size_t>(width);
    bool valueUsed[256];
    if (!collectGreys(rgb, rowStride / 3 * static_cast<size_t>(height), valueUsed)) {
        PngWriter writer(width, height, 8, PngWriter::truecolor);
        for (int y = 0; y < height; ++y)
            writer.addRow(rgb + y * rowStride);
        return writer.finish();
    }
    int depth = greyDepthFor(valueUsed);
    PngWriter writer(width, height, depth, PngWriter::greyscale);
    uint8_t* row = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(writer.rowBytes())));
    for (int y = 0; y < height; ++y) {
        packGreyRow(rgb + y * rowStride, width, depth, row, writer.rowBytes());
        writer.addRow(row);
    }
    checkedFree(row);
    return writer.finish();
}

// The mask's rows serve as palette indexes as they are: the bits that do
// not belong to a sample at the end of a row are never shown.
ByteString* PngImage::fromMask(const uint8_t* rows, int width, int height, int paintedSample,
                               const uint8_t fill[3]) {
    PngWriter writer(width, height, 1, PngWriter::indexed);
    uint8_t palette[6];
    for (int i = 0; i < 2; ++i)
        memcpy(palette + 3 * i, fill, 3);
    uint8_t alpha[2];
    alpha[paintedSample ? 1 : 0] = 255;
    alpha[paintedSample ? 0 : 1] = 0;
    writer.setPalette(palette, 2);
    writer.setTransparency(alpha, 2);
    for (int y = 0; y < height; ++y)
        writer.addRow(rows + static_cast<size_t>(y) * static_cast<size_t>(writer.rowBytes()));
    return writer.finish();
}
