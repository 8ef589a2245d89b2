/*
 * Reads a PDF colour space once, in the constructor, and afterwards converts colours from the
 * members alone. The constructor first peels off a tint or pattern layer, then reads what is left
 * as a device name, a calibrated array or an indexed array. setModel sets the model and its
 * component count together, and readIndexed needs that count, so the base must be read before the
 * table. toRgb applies the stages in the order tint, lookup, model. A failed read leaves valid
 * false, so isValid() has to be asked before a space is used.
 */
#include "content/ColorSpaceInfo.h"

#include "base/ByteString.h"
#include "base/Memory.h"
#include "content/PdfFunction.h"
#include "pdf/PdfObject.h"
#include "stream/Stream.h"

#include <cstring>

namespace {

// Does not check the type itself: each caller has made sure that the object is an array.
bool firstElementIs(PdfObject* array, const char* name) {
    PdfObject first;
    bool match = array->arrayItem(0, &first)->hasName(name);
    return match;
}

} // namespace

// A number outside the three models leaves the gray defaults in place and the space invalid.
ColorSpaceInfo::ColorSpaceInfo(int model) {
    valid = setModel(model);
}

// Separation and DeviceN are read as their alternate space behind a tint
// function, a pattern space as its underlying space.
ColorSpaceInfo::ColorSpaceInfo(PdfObject* obj) {
    // Declared out here because space may point at it until the constructor ends.
    PdfObject alternate;
    PdfObject* space = obj;
    if (obj->isArray() && (firstElementIs(obj, "Separation") || firstElementIs(obj, "DeviceN"))) {
        // The array is [/Separation names alternate tint], so the alternate is element 2 and the
        // function element 3. Only one layer is peeled: an alternate that is itself a Separation
        // matches nothing below and makes the space invalid.
        space = obj->arrayItem(2, &alternate);
        PdfObject function;
        tintFunction = new PdfFunction(obj->arrayItem(3, &function));
        // Without a usable function the pointer goes back to null, which toRgb tests before it
        // evaluates.
        if (!tintFunction->isValid()) {
            delete tintFunction;
            tintFunction = nullptr;
        }
    } else if (obj->isArray() && firstElementIs(obj, "Pattern")) {
        space = obj->arrayItem(1, &alternate);
    }

    if (space->isName()) {
        valid = setModelFromName(space);
    } else if (space->isArray() &&
               (firstElementIs(space, "Indexed") || firstElementIs(space, "I"))) {
        indexed = true;
        PdfObject base;
        space->arrayItem(1, &base);
        // The base comes first, since readIndexed multiplies by its component count. An indexed
        // base is refused, as setModelFromArray knows no such name.
        valid = (base.isName() ? setModelFromName(&base)
                               : base.isArray() && setModelFromArray(&base)) &&
                readIndexed(space);
    } else if (space->isArray()) {
        valid = setModelFromArray(space);
    } else {
        valid = false;
    }
}

ColorSpaceInfo::~ColorSpaceInfo() {
    delete tintFunction;
    checkedFree(lookup);
}

// Starts from the defaults and sets each field by hand, so a new field must be added here too.
// Without entries the lookup pointer stays null.
ColorSpaceInfo* ColorSpaceInfo::copy() const {
    ColorSpaceInfo* other = new ColorSpaceInfo();
    other->tintFunction = tintFunction ? tintFunction->copy() : nullptr;
    other->colorModel = colorModel;
    other->indexed = indexed;
    other->components = components;
    other->maxIndex = maxIndex;
    other->lookupEntries = lookupEntries;
    if (lookupEntries > 0) {
        size_t bytes = static_cast<size_t>(lookupEntries) * 4;
        other->lookup = static_cast<unsigned char*>(checkedAlloc(bytes));
        memcpy(other->lookup, lookup, bytes);
    }
    other->valid = valid;
    return other;
}

bool ColorSpaceInfo::setModel(int model) {
    // Indexed by the model constants, so the order is gray, CMYK, RGB.
    static const int componentsOf[3] = {1, 4, 3};
    if (model < grayModel || model > rgbModel)
        return false;
    colorModel = model;
    components = componentsOf[model];
    return true;
}

// The short forms G, RGB and CMYK are the abbreviations PDF allows in inline images.
bool ColorSpaceInfo::setModelFromName(PdfObject* name) {
    if (name->hasName("DeviceGray") || name->hasName("G"))
        return setModel(grayModel);
    if (name->hasName("DeviceRGB") || name->hasName("RGB"))
        return setModel(rgbModel);
    if (name->hasName("DeviceCMYK") || name->hasName("CMYK"))
        return setModel(cmykModel);
    return false;
}

// The calibrated spaces are taken as their device counterparts; their
// calibration entries are not read.
bool ColorSpaceInfo::setModelFromArray(PdfObject* array) {
    if (firstElementIs(array, "CalGray"))
        return setModel(grayModel);
    if (firstElementIs(array, "CalRGB"))
        return setModel(rgbModel);
    if (firstElementIs(array, "CalCMYK"))
        return setModel(cmykModel);
    return false;
}

// [/Indexed base hival table]: the table holds hival + 1 entries of one byte
// per base component, from a stream or a string.
bool ColorSpaceInfo::readIndexed(PdfObject* array) {
    PdfObject hival;
    array->arrayItem(2, &hival);
    bool haveIndex = hival.isInt() && hival.intValue() >= 0;
    if (haveIndex)
        maxIndex = hival.intValue();
    if (!haveIndex)
        return false;

    // Widened before the addition, as the largest int hival plus 1 would overflow. A hival of 255
    // over RGB wants 256 * 3 = 768 bytes.
    long long wanted = (static_cast<long long>(maxIndex) + 1) * components;
    PdfObject table;
    array->arrayItem(3, &table);
    bool ok = true;
    if (table.isStream())
        ok = readLookupStream(&table, wanted);
    else if (table.isString())
        readLookupString(&table, wanted);
    else
        ok = false;
    return ok;
}

// The table grows with the bytes actually read, so a huge hival over a short
// stream costs nothing before the end of its data makes the space invalid.
// The bytes come in blocks.
bool ColorSpaceInfo::readLookupStream(PdfObject* table, long long wanted) {
    Stream* str = table->streamValue();
    str->restart();
    int capacity = 0;
    unsigned char chunk[4096];
    for (long long n = 0; n < wanted;) {
        // Never asks past the table's end: 5000 wanted bytes are read as 4096 and then 904.
        int asked = wanted - n < static_cast<long long>(sizeof chunk)
                        ? static_cast<int>(wanted - n)
                        : static_cast<int>(sizeof chunk);
        int got = str->read(chunk, asked);
        for (int k = 0; k < got; ++k, ++n) {
            // Entries are 4 bytes apart whatever the model. With 3 components, byte 7 belongs to
            // entry 2 and lands at 2 * 4 + 1 = 9.
            int entry = static_cast<int>(n / components);
            if (entry >= capacity) {
                capacity = capacity < 64 ? 64 : capacity * 2;
                lookup = static_cast<unsigned char*>(
                    checkedRealloc(lookup, static_cast<size_t>(capacity) * 4));
            }
            // The first byte of an entry clears all four, so components that never arrive read as
            // 0, and lookupEntries counts only entries that have been started.
            if (n % components == 0) {
                memset(lookup + static_cast<size_t>(entry) * 4, 0, 4);
                lookupEntries = entry + 1;
            }
            lookup[static_cast<size_t>(entry) * 4 + n % components] = chunk[k];
        }
        if (got < asked)
            return false;
    }
    return true;
}

// A short string supplies what it has; the entries it lacks read as 0.
void ColorSpaceInfo::readLookupString(PdfObject* table, long long wanted) {
    ByteString* s = table->stringValue();
    long long have = s->getLength() < wanted ? s->getLength() : wanted;
    // Rounded up so that a partial last entry counts: 7 bytes over RGB give (7 + 2) / 3 = 3
    // entries, the last with one byte supplied.
    lookupEntries = static_cast<int>((have + components - 1) / components);
    if (lookupEntries == 0)
        return;
    lookup = static_cast<unsigned char*>(checkedAlloc(static_cast<size_t>(lookupEntries) * 4));
    memset(lookup, 0, static_cast<size_t>(lookupEntries) * 4);
    for (long long n = 0; n < have; ++n)
        lookup[n / components * 4 + n % components] = static_cast<unsigned char>(s->byteAt(n));
}

// Tests only the upper end; toRgb has already clamped i to 0 or more.
void ColorSpaceInfo::lookupEntry(int i, unsigned char bytes[4]) const {
    if (i < lookupEntries)
        memcpy(bytes, lookup + static_cast<size_t>(i) * 4, 4);
    else
        memset(bytes, 0, 4);
}

// Reads all four values of c, even for gray, so the caller must supply four.
void ColorSpaceInfo::toRgb(const double c[4], RgbColor* rgb) const {
    double x[4] = {c[0], c[1], c[2], c[3]};
    if (tintFunction) {
        // Outputs the function does not produce stay 0.
        double tint[1] = {c[0]};
        x[0] = x[1] = x[2] = x[3] = 0;
        tintFunction->evaluate(tint, x);
    }
    if (indexed) {
        double v = x[0] + 0.5;
        // The index is rounded, so 2.4 gives 2 and 2.6 gives 3. The negated test also sends NaN to
        // 0, and both limits are checked before the cast, which is undefined for a double outside
        // the int range.
        int i = !(v >= 0) ? 0 : v >= maxIndex ? maxIndex : static_cast<int>(v);
        unsigned char b[4];
        lookupEntry(i, b);
        x[0] = b[0] / 255.0;
        x[1] = b[1] / 255.0;
        x[2] = b[2] / 255.0;
        x[3] = b[3] / 255.0;
    }
    if (colorModel == grayModel)
        rgb->setGray(x[0]);
    else if (colorModel == rgbModel)
        rgb->setRgb(x[0], x[1], x[2]);
    else
        rgb->setCmyk(x[0], x[1], x[2], x[3]);
}
