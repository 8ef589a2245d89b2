/*
 * Chooses the PNG form of an image while its rows arrive. A colour image starts without a writer:
 * addRow stores one byte per pixel in greys and notes the values seen, until a row with unequal
 * channels makes switchToColor replay the stored rows into an RGB writer. finish then either
 * closes that writer or lets finishGrey pick a depth and pack the stored bytes. A mask has its
 * writer from the start, so writer and greys are not both in use.
 */
#include "png/PngImage.h"

#include "base/ByteString.h"
#include "base/Memory.h"
#include "png/PngWriter.h"

#include <cstring>
#include <initializer_list>

namespace {

bool isGreyRow(const uint8_t* rgb, int width) {
    for (int x = 0; x < width; ++x, rgb += 3)
        if (rgb[0] != rgb[1] || rgb[0] != rgb[2])
            return false;
    return true;
}

// Packs one row of grey bytes into samples of depth bits, high bits first.
void packGreyRow(const uint8_t* grey, int width, int depth, uint8_t* row, int rowBytes) {
    // Cleared first because samples are OR-ed in, which also leaves the unused bits of the last
    // byte zero.
    memset(row, 0, static_cast<size_t>(rowBytes));
    const int step = 255 / ((1 << depth) - 1);
    const int perByte = 8 / depth;
    for (int x = 0; x < width; ++x) {
        // The division is exact for a depth from greyDepthFor: at depth 2 the step is 85, so grey
        // 170 becomes level 2. Pixel 5 then goes to byte 1 with a shift of 4.
        int level = grey[x] / step;
        int shift = 8 - depth * (x % perByte + 1);
        row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (level << shift));
    }
}

} // namespace

PngImage::PngImage(int width, int height)
    : width(width), height(height), mask(false), rowsGiven(0), writer(nullptr),
      greys(static_cast<uint8_t*>(
          checkedAlloc(static_cast<size_t>(width) * static_cast<size_t>(height)))) {
    memset(greyUsed, 0, sizeof(greyUsed));
}

// A mask's rows serve as palette indexes as they are: the bits that do not
// belong to a sample at the end of a row are never shown.
PngImage::PngImage(int width, int height, int paintedSample, const uint8_t fill[3])
    : width(width), height(height), mask(true), rowsGiven(0),
      writer(new PngWriter(width, height, 1, PngWriter::indexed)), greys(nullptr) {
    memset(greyUsed, 0, sizeof(greyUsed));
    uint8_t palette[6];
    for (int i = 0; i < 2; ++i)
        memcpy(palette + 3 * i, fill, 3);
    // Both palette entries hold the fill, so alpha alone tells the samples apart: a paintedSample
    // of 0 gives 255, 0.
    uint8_t alpha[2];
    alpha[paintedSample ? 1 : 0] = 255;
    alpha[paintedSample ? 0 : 1] = 0;
    writer->setPalette(palette, 2);
    writer->setTransparency(alpha, 2);
}

PngImage::~PngImage() {
    delete writer;
    checkedFree(greys);
}

int PngImage::rowBytes() const {
    return mask ? (width + 7) / 8 : 3 * width;
}

void PngImage::addRow(const uint8_t* row) {
    if (rowsGiven >= height)
        return;
    // Checked before the row is stored, so the switch replays just the earlier rows and this one
    // follows through the new writer. An existing writer skips the check, which would misread a
    // mask's packed bits as RGB.
    if (!writer && !isGreyRow(row, width))
        switchToColor();
    if (writer) {
        writer->addRow(row);
    } else {
        uint8_t* grey = greys + static_cast<size_t>(rowsGiven) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            grey[x] = row[3 * x];
            greyUsed[grey[x]] = true;
        }
    }
    ++rowsGiven;
}

// The first row that is not grey: the grey rows so far go to an RGB writer.
void PngImage::switchToColor() {
    writer = new PngWriter(width, height, 8, PngWriter::truecolor);
    uint8_t* rgb = static_cast<uint8_t*>(checkedAlloc(3 * static_cast<size_t>(width)));
    for (int y = 0; y < rowsGiven; ++y) {
        const uint8_t* grey = greys + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            memset(rgb + 3 * x, grey[x], 3);
        writer->addRow(rgb);
    }
    checkedFree(rgb);
    checkedFree(greys);
    // Null keeps the destructor from freeing the buffer a second time.
    greys = nullptr;
}

ByteString* PngImage::finish() {
    if (writer)
        return writer->finish();
    return finishGrey();
}

ByteString* PngImage::finishGrey() {
    if (rowsGiven < height) {
        memset(greys + static_cast<size_t>(rowsGiven) * static_cast<size_t>(width), 0,
               static_cast<size_t>(height - rowsGiven) * static_cast<size_t>(width));
        // Rows filled in as black add the value 0 to the set; it is a multiple of each step, so it
        // never raises the depth.
        greyUsed[0] = true;
    }
    int depth = greyDepthFor(greyUsed);
    PngWriter grey(width, height, depth, PngWriter::greyscale);
    uint8_t* row = static_cast<uint8_t*>(checkedAlloc(static_cast<size_t>(grey.rowBytes())));
    for (int y = 0; y < height; ++y) {
        packGreyRow(greys + static_cast<size_t>(y) * static_cast<size_t>(width), width, depth, row,
                    grey.rowBytes());
        grey.addRow(row);
    }
    checkedFree(row);
    return grey.finish();
}

// Tries the depths upwards and stops at the first whose step divides each used value. With 0, 85
// and 255, depth 1 (step 255) fails on 85 and depth 2 (step 85) fits.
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
    PngImage image(width, height);
    for (int y = 0; y < height; ++y)
        image.addRow(rgb + static_cast<size_t>(y) * image.rowBytes());
    return image.finish();
}

ByteString* PngImage::fromMask(const uint8_t* rows, int width, int height, int paintedSample,
                               const uint8_t fill[3]) {
    PngImage image(width, height, paintedSample, fill);
    for (int y = 0; y < height; ++y)
        image.addRow(rows + static_cast<size_t>(y) * image.rowBytes());
    return image.finish();
}
