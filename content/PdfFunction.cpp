/*
 * Loads a sampled function from its stream and evaluates it by linear interpolation. Loading runs
 * in a fixed order, since each step relies on earlier ones: the domain gives the input count, the
 * range the output count, and both are needed to check the size, the encode and decode arrays and
 * the number of samples. The first failure stops the chain and leaves the function invalid.
 * Evaluation then goes from domain to sample position, to a value from 0 to 1, to the decoded and
 * clamped output.
 */
#include "content/PdfFunction.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfObject.h"
#include "stream/Stream.h"

#include <cmath>
#include <cstring>

namespace {

// Reads the first n elements of an array as numbers; false (after the
// message) when one is not a number.
bool readNumbers(PdfObject* array, double* out, int n, const char* message) {
    // Values go straight into out, so on failure the elements before the bad one have already been
    // overwritten.
    for (int i = 0; i < n; ++i) {
        PdfObject item;
        array->arrayItem(i, &item);
        bool isNumber = item.isNumber();
        if (isNumber)
            out[i] = item.numberValue();
        if (!isNumber) {
            reportError(-1, "%s", message);
            return false;
        }
    }
    return true;
}

double clamped(double v, double low, double high) {
    // The negated test also catches NaN, which fails every comparison, and turns it into low.
    if (!(v >= low))
        return low;
    return v > high ? high : v;
}

// Feeds sample values of any width from 1 to 32 bits, most significant bit
// first; a value may straddle bytes, and the bits left over run on into the
// next value.
class SampleBits {
public:
    SampleBits(Stream* str, int bits) : str(str), bits(bits) {}

    // False at the end of the data.
    bool next(unsigned long long* value) {
        // With 12-bit samples, bytes AB CD EF give ABC after two bytes, leaving the four bits of
        // D; one more byte then completes DEF.
        while (buffered < bits) {
            int c = str->getNextChar();
            if (c < 0)
                return false;
            // At most 31 unread bits remain when a byte is added, so 39 bits are enough. Bits
            // already consumed stay above them until shifted out, which is why the result is
            // masked.
            buffer = (buffer << 8) | static_cast<unsigned>(c);
            buffered += 8;
        }
        buffered -= bits;
        *value = (buffer >> buffered) & ((1ULL << bits) - 1);
        return true;
    }

private:
    Stream* str;
    int bits;
    unsigned long long buffer = 0;
    int buffered = 0;
};

} // namespace

PdfFunction::PdfFunction(PdfObject* obj) {
    valid = read(obj);
}

PdfFunction::~PdfFunction() {
    checkedFree(samples);
}

PdfFunction* PdfFunction::copy() const {
    PdfFunction* other = new PdfFunction();
    other->inputs = inputs;
    other->outputs = outputs;
    memcpy(other->domain, domain, sizeof(domain));
    memcpy(other->range, range, sizeof(range));
    other->size = size;
    memcpy(other->encode, encode, sizeof(encode));
    memcpy(other->decode, decode, sizeof(decode));
    // The same product as the total in readSamples: one double per output for each sample
    // position.
    size_t bytes = static_cast<size_t>(size) * outputs * sizeof(double);
    other->samples = static_cast<double*>(checkedAlloc(bytes));
    if (bytes > 0)
        memcpy(other->samples, samples, bytes);
    other->valid = valid;
    return other;
}

bool PdfFunction::read(PdfObject* obj) {
    if (!obj->isStream()) {
        reportError(-1, "Expected function dictionary");
        return false;
    }
    PdfDict* dict = obj->streamValue()->getStreamDict();
    if (!dict) {
        reportError(-1, "Unknown function type");
        return false;
    }
    PdfObject type;
    dict->value("FunctionType", &type);
    bool sampled = type.isInt() && type.intValue() == 0;
    bool ok = false;
    if (!sampled) {
        reportError(-1, "Unknown function type");
    } else if (readDomain(dict) && readRange(dict) && readSize(dict)) {
        PdfObject bitsObj;
        dict->value("BitsPerSample", &bitsObj);
        int bits = bitsObj.isInt() ? bitsObj.intValue() : 0;
        // 2^bits - 1 must be a positive whole number that a 64-bit value holds.
        if (bits < 1 || bits > 32)
            reportError(-1, "Function has missing or invalid BitsPerSample");
        else
            ok = readEncodeAndDecode(dict) && readSamples(obj, bits);
    }
    return ok;
}

bool PdfFunction::readDomain(PdfDict* dict) {
    PdfObject array;
    dict->value("Domain", &array);
    bool ok = false;
    if (!array.isArray()) {
        reportError(-1, "Function is missing domain");
    } else {
        // Values come in pairs, so an odd trailing element is ignored. Zero inputs are accepted
        // and make a constant function.
        inputs = array.arrayCount() / 2;
        if (inputs > 1) {
            reportError(-1, "Functions with more than 1 input are unsupported");
        } else if (readNumbers(&array, domain, 2 * inputs,
                               "Illegal value in function domain array")) {
            // An empty domain leaves nothing to interpolate over.
            ok = inputs == 0 || domain[0] != domain[1];
            if (!ok)
                reportError(-1, "Illegal value in function domain array");
        }
    }
    return ok;
}

bool PdfFunction::readRange(PdfDict* dict) {
    PdfObject array;
    dict->value("Range", &array);
    bool ok = false;
    if (!array.isArray()) {
        reportError(-1, "Function is missing range");
    } else {
        // The count is checked before reading because range has only maxOutputs rows. The pairs
        // fill it row by row: 0 1 -1 1 gives {0, 1} and {-1, 1}.
        outputs = array.arrayCount() / 2;
        if (outputs > maxOutputs)
            reportError(-1, "Functions with more than 4 outputs are unsupported");
        else
            ok = readNumbers(&array, &range[0][0], 2 * outputs,
                             "Illegal value in function range array");
    }
    return ok;
}

bool PdfFunction::readSize(PdfDict* dict) {
    PdfObject array;
    dict->value("Size", &array);
    bool ok = false;
    // Without inputs the size stays 1, so exactly one set of outputs is read.
    size = 1;
    if (!array.isArray() || array.arrayCount() != inputs) {
        reportError(-1, "Function has missing or invalid size array");
    } else if (inputs == 0) {
        ok = true;
    } else {
        PdfObject item;
        array.arrayItem(0, &item);
        // No samples at all would leave nothing to read back.
        ok = item.isInt() && item.intValue() > 0 && item.intValue() <= maxSize;
        if (ok)
            size = item.intValue();
        else
            reportError(-1, "Illegal value in function size array");
    }
    return ok;
}

bool PdfFunction::readEncodeAndDecode(PdfDict* dict) {
    // Defaults come first and are replaced only by an array of exactly the expected length; an
    // array of another length is ignored without an error. For size 5 the default encoding spans 0
    // to 4. This must follow readRange and readSize, whose results it uses.
    encode[0] = 0;
    encode[1] = size - 1;
    memcpy(decode, range, sizeof(decode));
    PdfObject array;
    bool ok = true;
    dict->value("Encode", &array);
    if (array.isArray() && array.arrayCount() == 2 * inputs)
        ok = readNumbers(&array, encode, 2 * inputs, "Illegal value in function encode array");
    if (!ok)
        return false;
    dict->value("Decode", &array);
    if (array.isArray() && array.arrayCount() == 2 * outputs)
        ok = readNumbers(&array, &decode[0][0], 2 * outputs,
                         "Illegal value in function decode array");
    return ok;
}

// The sample buffer grows with what is read, so a huge Size over a short
// stream costs no more memory than the stream's data.
bool PdfFunction::readSamples(PdfObject* stream, int bits) {
    long long total = static_cast<long long>(size) * outputs;
    // The largest value that fits the width, such as 255 for 8 bits, so that a sample with all
    // bits set becomes exactly 1.
    double maxValue = std::ldexp(1.0, bits) - 1;
    Stream* str = stream->streamValue();
    str->restart();
    SampleBits reader(str, bits);
    long long capacity = 0;
    for (long long n = 0; n < total; ++n) {
        unsigned long long value;
        if (!reader.next(&value)) {
            reportError(-1, "Function has too few samples");
            return false;
        }
        // Capacity doubles from 64 but never exceeds the total: 100 samples allocate 64 slots,
        // then 100. On an early end, the destructor frees what was read.
        if (n == capacity) {
            capacity = capacity < 64 ? 64 : 2 * capacity;
            if (capacity > total)
                capacity = total;
            samples = static_cast<double*>(
                checkedRealloc(samples, static_cast<size_t>(capacity) * sizeof(double)));
        }
        samples[n] = static_cast<double>(value) / maxValue;
    }
    return true;
}

// Requires a valid function. With domain 0 to 1, size 5 and default encoding, input 0.3 gives e =
// 1.2, so the result is 0.8 of sample 1 plus 0.2 of sample 2. Without inputs, in is not read and
// sample 0 is used.
void PdfFunction::evaluate(const double* in, double* out) const {
    double e = 0;
    if (inputs == 1) {
        e = encode[0] + (in[0] - domain[0]) / (domain[1] - domain[0]) * (encode[1] - encode[0]);
        // This clamp keeps both sample indexes inside the table, whatever the input or the Encode
        // array. At a whole e, floor and ceil agree and t is 0.
        e = clamped(e, 0, size - 1);
    }
    double i0 = std::floor(e);
    double i1 = std::ceil(e);
    double t = e - i0;
    const double* low = samples + static_cast<long long>(i0) * outputs;
    const double* high = samples + static_cast<long long>(i1) * outputs;
    for (int j = 0; j < outputs; ++j) {
        double v = (1 - t) * low[j] + t * high[j];
        // Decode maps 0 to 1 onto its own interval: with {-1, 1}, 0.25 becomes -0.5. Its limits
        // may lie outside the range, hence the final clamp.
        double y = decode[j][0] + v * (decode[j][1] - decode[j][0]);
        out[j] = clamped(y, range[j][0], range[j][1]);
    }
}
