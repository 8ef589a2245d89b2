/*
 * Converts image samples to RGB through a table computed once, so each pixel costs only lookups.
 * The constructor checks its arguments, reads the decode ranges, builds the table and sets valid
 * last. Callers must see isValid() return true before converting pixels, because after a failed
 * construction the table is null.
 */
#include "content/ImageColorMap.h"

#include "base/Memory.h"
#include "content/ColorSpaceInfo.h"
#include "pdf/PdfObject.h"

ImageColorMap::ImageColorMap(int bitsPerComponent, PdfObject* decode, ColorSpaceInfo* colorSpace)
    : space(colorSpace), bits(bitsPerComponent) {
    // The space is already held at this point, so the destructor deletes it even when construction
    // stops here.
    if (bits < 1 || bits > maxBits || !space->isValid())
        return;
    maxSample = (1 << bits) - 1;
    indexed = space->isIndexed();
    model = space->model();
    components = space->componentCount();
    if (indexed && space->highestIndex() < maxSample)
        maxSample = space->highestIndex();
    if (!readDecode(decode))
        return;
    buildLookup();
    valid = true;
}

ImageColorMap::~ImageColorMap() {
    checkedFree(lookup);
    delete space;
}

bool ImageColorMap::readDecode(PdfObject* decode) {
    if (decode->isNull()) {
        if (indexed)
            decodeSpan[0] = maxSample;
        return true;
    }
    if (!decode->isArray() || decode->arrayCount() / 2 != components)
        return false;
    for (int i = 0; i < components; ++i) {
        PdfObject low, high;
        decode->arrayItem(2 * i, &low);
        decode->arrayItem(2 * i + 1, &high);
        bool numbers = low.isNumber() && high.isNumber();
        if (numbers) {
            // A span may be negative: [1 0] gives low 1 and span -1, which inverts the component.
            decodeLow[i] = low.numberValue();
            decodeSpan[i] = high.numberValue() - low.numberValue();
        }
        if (!numbers)
            return false;
    }
    return true;
}

void ImageColorMap::buildLookup() {
    size_t entries = static_cast<size_t>(maxSample) + 1;
    lookup = static_cast<double*>(checkedAlloc(entries * 4 * sizeof(double)));
    for (int k = 0; k <= maxSample; ++k) {
        double* e = lookup + static_cast<size_t>(k) * 4;
        if (indexed) {
            const double index[4] = {static_cast<double>(k), 0, 0, 0};
            RgbColor rgb;
            space->toRgb(index, &rgb);
            e[0] = rgb.r;
            e[1] = rgb.g;
            e[2] = rgb.b;
            e[3] = 0;
        } else {
            // maxSample is at least 1 here, so the divisor is not 0. With 8 bits, low 0 and span
            // 1, sample 51 gives 51/255 = 0.2.
            for (int j = 0; j < 4; ++j)
                e[j] = j < components ? decodeLow[j] + k * decodeSpan[j] / maxSample : 0;
        }
    }
}

const double* ImageColorMap::entry(int sample) const {
    if (sample < 0)
        sample = 0;
    else if (sample > maxSample)
        sample = maxSample;
    return lookup + static_cast<size_t>(sample) * 4;
}

void ImageColorMap::pixelToRgb(const int* p, RgbColor* rgb) const {
    if (indexed) {
        const double* e = entry(p[0]);
        rgb->setRgb(e[0], e[1], e[2]);
    } else if (model == ColorSpaceInfo::grayModel) {
        rgb->setGray(entry(p[0])[0]);
    } else if (model == ColorSpaceInfo::rgbModel) {
        // The sample picks the row and the component picks the column, since each component has
        // its own range.
        rgb->setRgb(entry(p[0])[0], entry(p[1])[1], entry(p[2])[2]);
    } else {
        rgb->setCmyk(entry(p[0])[0], entry(p[1])[1], entry(p[2])[2], entry(p[3])[3]);
    }
}

void ImageColorMap::pixelToRgb(const unsigned char* samples, RgbColor* rgb) const {
    // The int overload may read all four values, so those without a sample stay 0.
    int p[4] = {0, 0, 0, 0};
    for (int i = 0; i < components && i < 4; ++i)
        p[i] = samples[i];
    pixelToRgb(p, rgb);
}
