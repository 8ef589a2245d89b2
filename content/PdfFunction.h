// A sampled PDF function (FunctionType 0) of at most one input and at most
// four outputs, as used for the tint transforms of Separation and DeviceN
// colour spaces. The samples are read once, at construction, and kept as
// doubles from 0 to 1; evaluate() interpolates linearly between the two
// samples around the encoded input.
//
// A function that cannot be read (another type, missing or malformed
// entries, empty domain, no samples, samples cut short) reports why and
// comes out invalid; its creator drops it. A function owns its samples;
// copy() duplicates them.
#pragma once

class PdfDict;
class PdfObject;

class PdfFunction {
public:
    static constexpr int maxOutputs = 4;
    // Real functions hold a few thousand samples; a Size above this would
    // let a stream that decodes without end fill memory before it ran out.
    static constexpr int maxSize = 1 << 20;

    // obj is the function's stream; any other kind is not a function.
    explicit PdfFunction(PdfObject* obj);
    ~PdfFunction();

    PdfFunction(const PdfFunction&) = delete;
    PdfFunction& operator=(const PdfFunction&) = delete;

    PdfFunction* copy() const;

    bool isValid() const { return valid; }
    int inputCount() const { return inputs; }
    int outputCount() const { return outputs; }

    // in holds inputCount() values, out receives outputCount() values.
    void evaluate(const double* in, double* out) const;

private:
    PdfFunction() = default;
    bool read(PdfObject* obj);
    bool readDomain(PdfDict* dict);
    bool readRange(PdfDict* dict);
    bool readSize(PdfDict* dict);
    bool readEncodeAndDecode(PdfDict* dict);
    bool readSamples(PdfObject* stream, int bits);

    int inputs = 0;
    int outputs = 0;
    double domain[2] = {0, 1};
    double range[maxOutputs][2] = {};
    int size = 1;
    double encode[2] = {0, 0};
    double decode[maxOutputs][2] = {};
    // size entries of `outputs` values each, sample by sample.
    double* samples = nullptr;
    bool valid = false;
};
