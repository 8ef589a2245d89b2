// A PDF colour space reduced to what the converter needs: one of three
// colour models (gray, CMYK, RGB), optionally indexed through a lookup table
// of component bytes, optionally preceded by a one-input tint function
// (Separation and DeviceN spaces). toRgb() turns up to four components into
// an RgbColor. Spaces that cannot be reduced this way (ICCBased, Lab,
// Pattern alone, ...) come out invalid; the creator reports and deletes them.
//
// A space owns its tint function and its lookup table; copy() duplicates
// both. The table holds only the bytes the file supplied: an index past
// them reads as components of 0, and indexes are clamped to the table's
// range, so no lookup reads outside it.
#pragma once

#include "content/RgbColor.h"

class PdfFunction;
class PdfObject;

class ColorSpaceInfo {
public:
    static constexpr int grayModel = 0;
    static constexpr int cmykModel = 1;
    static constexpr int rgbModel = 2;

    // A name or an array as found in a resource or image dictionary.
    explicit ColorSpaceInfo(PdfObject* obj);
    // DeviceGray, DeviceCMYK or DeviceRGB by model number.
    explicit ColorSpaceInfo(int model);
    ~ColorSpaceInfo();

    ColorSpaceInfo(const ColorSpaceInfo&) = delete;
    ColorSpaceInfo& operator=(const ColorSpaceInfo&) = delete;

    ColorSpaceInfo* copy() const;

    bool isValid() const { return valid; }
    int model() const { return colorModel; }
    bool isIndexed() const { return indexed; }
    int highestIndex() const { return maxIndex; }
    // 1 for an indexed space, else the components of the model.
    int componentCount() const { return indexed ? 1 : components; }

    void toRgb(const double c[4], RgbColor* rgb) const;

private:
    ColorSpaceInfo() = default;
    bool setModelFromName(PdfObject* name);
    bool setModelFromArray(PdfObject* array);
    bool setModel(int model);
    bool readIndexed(PdfObject* array);
    bool readLookupStream(PdfObject* table, long long wanted);
    void readLookupString(PdfObject* table, long long wanted);
    // The component bytes of entry i; all zero past what the file supplied.
    void lookupEntry(int i, unsigned char bytes[4]) const;

    PdfFunction* tintFunction = nullptr;
    int colorModel = grayModel;
    bool indexed = false;
    int components = 1;
    int maxIndex = 0;
    // lookupEntries entries of 4 bytes each, the first `components` used.
    unsigned char* lookup = nullptr;
    int lookupEntries = 0;
    bool valid = true;
};
