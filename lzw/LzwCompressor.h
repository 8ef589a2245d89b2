// Compresses one input into the .Z format. A compressor is made for one
// input and used once: the string table, the counters and the group buffer
// start afresh with it, so nothing of an earlier input can leak into the
// codes written for a later one. The caller owns the source and the sink and
// reports the result; the counts stay readable afterwards for the statistics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lzw/ByteSink.h"
#include "lzw/ByteSource.h"
#include "lzw/ZFormat.h"

class LzwCompressor {
public:
    // inputSize is the size of the input file, or -1 for standard input; it
    // chooses how much of the hash table is used.
    LzwCompressor(int maxbits, bool blockMode, int64_t inputSize);

    zformat::Result compress(ByteSource& in, ByteSink& out, bool writeHeader);

    // Bytes read (1 for an empty input) and bytes written, the header counted.
    int64_t getInputCount() const { return inputCount; }
    int64_t getOutputCount() const { return outputCount; }
    // How often the ratio test started a new table.
    int getClearCount() const { return clearCount; }

    static int hashSizeFor(int64_t inputSize);

private:
    void clearTable();
    bool findString(int32_t key, int c, int ent, int* code, int* slot);
    bool findInUpperRegion(int32_t key, int slot, int* code, int* freeSlot);
    void storeString(int slot, int32_t key);
    void ratioTest();
    void writeCode(int code);
    void writeGroupBytes(int n);
    void writeEnd();

    int maxbits;
    bool blockMode;
    int hashSize;
    int hashShift;
    int maxmaxcode;

    std::vector<int32_t> keys;
    std::vector<uint16_t> codes;

    int width;
    int largestCode;
    int nextFreeCode;
    uint8_t group[20];
    int groupBits;
    int64_t inputCount;
    int64_t outputCount;
    int64_t checkpoint;
    int64_t ratio;
    bool clearPending;
    int clearCount;
    ByteSink* sink;
};

// "52.34%" for the share of den that num is, as the statistics print it.
std::string percentageText(int64_t num, int64_t den);
