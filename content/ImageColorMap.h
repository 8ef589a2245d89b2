// How the samples of one sampled image become colours: the image's colour
// space, its bits per component (1 to 16) and its Decode ranges, folded at
// construction into one lookup table over every possible sample value. For
// an indexed space the table holds each index's RGB colour; otherwise it
// holds, per component, the decoded value of each sample value.
//
// A colour map owns its colour space (taken over at construction) and its
// table. Sample values above the largest the table covers are clamped to
// it, so no pixel reads outside the table. A tint function of the space is
// not applied: image samples are components of the alternate space.
#pragma once

#include "content/RgbColor.h"

class ColorSpaceInfo;
class PdfObject;

class ImageColorMap {
public:
    static constexpr int maxBits = 16;

    // decode may be a null object (no Decode entry).
    ImageColorMap(int bits, PdfObject* decode, ColorSpaceInfo* space);
    ~ImageColorMap();

    ImageColorMap(const ImageColorMap&) = delete;
    ImageColorMap& operator=(const ImageColorMap&) = delete;

    bool isValid() const { return valid; }
    int componentsPerPixel() const { return components; }
    int bitsPerComponent() const { return bits; }
    ColorSpaceInfo* getColorSpace() const { return space; }

    // One sample value per component of the pixel.
    void pixelToRgb(const int* samples, RgbColor* rgb) const;
    void pixelToRgb(const unsigned char* samples, RgbColor* rgb) const;

private:
    bool readDecode(PdfObject* decode);
    void buildLookup();
    const double* entry(int sample) const;

    ColorSpaceInfo* space;
    int bits;
    int components = 1;
    bool indexed = false;
    int model = 0;
    int maxSample = 0;
    // maxSample + 1 entries of 4 doubles.
    double* lookup = nullptr;
    double decodeLow[4] = {0, 0, 0, 0};
    double decodeSpan[4] = {1, 1, 1, 1};
    bool valid = false;
};
