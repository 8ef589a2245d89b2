#include "stream/FilterChain.h"

#include "base/ErrorReport.h"
#include "base/Settings.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfObject.h"
#include "stream/ASCII85Stream.h"
#include "stream/ASCIIHexStream.h"
#include "stream/CCITTFaxStream.h"
#include "stream/DCTStream.h"
#include "stream/EOFStream.h"
#include "stream/FlateStream.h"
#include "stream/LZWStream.h"
#include "stream/RunLengthStream.h"

#include <cstring>

namespace {

// A decoding parameter: its key, whether it is a boolean (else an integer),
// and the value that stands when the parameters do not give one of that type.
struct FilterParam {
    const char* key;
    bool isBool;
    int defaultValue;
};

// A builder receives the inner stream and the parameter values in the order of
// its row (booleans as 0 or 1). It returns null while its decoder is not part
// of the build: the data then reads as empty, as for an unknown filter.
typedef Stream* (*FilterBuilder)(Stream* inner, const int* params);

Stream* buildASCIIHex(Stream* inner, const int*) {
    return new ASCIIHexStream(inner);
}
Stream* buildASCII85(Stream* inner, const int*) {
    return new ASCII85Stream(inner);
}
Stream* buildLZW(Stream* inner, const int* p) {
    return new LZWStream(inner, p[0], p[1], p[2], p[3], p[4]);
}
Stream* buildRunLength(Stream* inner, const int*) {
    return new RunLengthStream(inner);
}
Stream* buildCCITTFax(Stream* inner, const int* p) {
    return new CCITTFaxStream(inner, p[0], p[1] != 0, p[2] != 0, p[3], p[4], p[5] != 0, p[6] != 0);
}
Stream* buildDCT(Stream* inner, const int*) {
    return new DCTStream(inner);
}
// The data of an encrypted document is decrypted below the whole chain,
// before any filter sees it; a Crypt filter only chose how, and passes the
// data on. Without -decrypt no encrypted document opens, and Crypt stays as
// unknown as it always was.
Stream* buildCrypt(Stream* inner, const int*) {
    return settings.decrypt ? inner : nullptr;
}
Stream* buildFlate(Stream* inner, const int* p) {
    return new FlateStream(inner, p[0], p[1], p[2], p[3]);
}

const FilterParam lzwParams[] = {{"Predictor", false, 1},
                                 {"Columns", false, 1},
                                 {"Colors", false, 1},
                                 {"BitsPerComponent", false, 8},
                                 {"EarlyChange", false, 1}};
const FilterParam ccittParams[] = {
    {"K", false, 0},          {"EndOfLine", true, 0}, {"EncodedByteAlign", true, 0},
    {"Columns", false, 1728}, {"Rows", false, 0},     {"EndOfBlock", true, 1},
    {"BlackIs1", true, 0}};
const FilterParam flateParams[] = {{"Predictor", false, 1},
                                   {"Columns", false, 1},
                                   {"Colors", false, 1},
                                   {"BitsPerComponent", false, 8}};

struct FilterKind {
    const char* name;
    const char* abbreviation;
    const FilterParam* params;
    int paramCount;
    FilterBuilder build;
};

#define PARAMS(table) table, static_cast<int>(sizeof(table) / sizeof(table[0]))

const FilterKind filterKinds[] = {
    {"ASCIIHexDecode", "AHx", nullptr, 0, buildASCIIHex},
    {"ASCII85Decode", "A85", nullptr, 0, buildASCII85},
    {"LZWDecode", "LZW", PARAMS(lzwParams), buildLZW},
    {"RunLengthDecode", "RL", nullptr, 0, buildRunLength},
    {"CCITTFaxDecode", "CCF", PARAMS(ccittParams), buildCCITTFax},
    {"DCTDecode", "DCT", nullptr, 0, buildDCT},
    {"FlateDecode", "Fl", PARAMS(flateParams), buildFlate},
    {"Crypt", "Crypt", nullptr, 0, buildCrypt},
};

#undef PARAMS

const FilterKind* findFilterKind(const char* name) {
    for (const FilterKind& kind : filterKinds)
        if (!strcmp(name, kind.name) || !strcmp(name, kind.abbreviation))
            return &kind;
    return nullptr;
}

// A value counts only when its type is the parameter's: a real Columns is
// ignored, as is an integer where a boolean belongs.
void readFilterParams(const FilterKind& kind, PdfObject* params, int* values) {
    for (int i = 0; i < kind.paramCount; ++i) {
        const FilterParam& param = kind.params[i];
        values[i] = param.defaultValue;
        if (!params->isDict())
            continue;
        PdfObject value;
        params->dictLookup(param.key, &value);
        if (param.isBool && value.isBool())
            values[i] = value.boolValue() ? 1 : 0;
        else if (!param.isBool && value.isInt())
            values[i] = value.intValue();
    }
}

// Real documents stack two or three filters. Each one is a stream that owns
// the one below it, so an array of a million names would nest a million
// streams, deeper than the stack that destroys them.
const int maxChainLength = 32;

PdfObject* lookupEither(PdfObject* dict, const char* key, const char* shortKey, PdfObject* out) {
    if (!dict->isDict())
        return out->setNull();
    dict->dictLookup(key, out);
    if (out->isNull())
        dict->dictLookup(shortKey, out);
    return out;
}

} // namespace

int readFilterParams(const char* name, PdfObject* params, int* values) {
    const FilterKind* kind = findFilterKind(name);
    if (!kind)
        return -1;
    readFilterParams(*kind, params, values);
    return kind->paramCount;
}

Stream* createFilter(const char* name, Stream* inner, PdfObject* params, Stream* base) {
    const FilterKind* kind = findFilterKind(name);
    if (kind) {
        int values[maxFilterParams];
        readFilterParams(*kind, params, values);
        if (Stream* filter = kind->build(inner, values))
            return filter;
    }
    reportError(base->getOffset(), "Unknown filter '%s'", name);
    return new EOFStream(inner);
}

Stream* applyFilters(Stream* base, PdfObject* dict) {
    PdfObject filter, params;
    lookupEither(dict, "Filter", "F", &filter);
    lookupEither(dict, "DecodeParms", "DP", &params);

    Stream* chain = base;
    if (filter.isName()) {
        chain = createFilter(filter.nameText(), chain, &params, base);
    } else if (filter.isArray()) {
        for (int i = 0; i < filter.arrayCount(); ++i) {
            if (i == maxChainLength) {
                reportError(base->getOffset(), "Too many filters in stream");
                chain = new EOFStream(chain);
                break;
            }
            PdfObject name, stageParams;
            filter.arrayItem(i, &name);
            if (params.isArray())
                params.arrayItem(i, &stageParams);
            else
                stageParams.setNull();
            if (name.isName()) {
                chain = createFilter(name.nameText(), chain, &stageParams, base);
            } else {
                reportError(base->getOffset(), "Bad filter name");
                chain = new EOFStream(chain);
            }
        }
    } else if (!filter.isNull()) {
        reportError(base->getOffset(), "Bad 'Filter' attribute in stream");
    }
    return chain;
}
