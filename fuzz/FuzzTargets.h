// The fuzzing targets: one entry point per reader of hostile input, each
// taking one input (the leading bytes choose settings or parameters where the
// reader has any) and running the reader over it to its end, with every
// output bounded. The libFuzzer programs (fuzz/entry) call one each; the
// regression test replays every kept input through the same entry points.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int (*FuzzEntry)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;
    FuzzEntry run;
};

// Every target, ended by a row whose name is null.
extern const FuzzTarget fuzzTargets[];

// The target of that name, or null.
const FuzzTarget* findFuzzTarget(const char* name);

int fuzzLexer(const uint8_t* data, size_t size);
int fuzzXref(const uint8_t* data, size_t size);
int fuzzFlate(const uint8_t* data, size_t size);
int fuzzLzw(const uint8_t* data, size_t size);
int fuzzAsciiHex(const uint8_t* data, size_t size);
int fuzzAscii85(const uint8_t* data, size_t size);
int fuzzRunLength(const uint8_t* data, size_t size);
int fuzzCcittFax(const uint8_t* data, size_t size);
int fuzzDct(const uint8_t* data, size_t size);
int fuzzPredictor(const uint8_t* data, size_t size);
int fuzzType1(const uint8_t* data, size_t size);
int fuzzCff(const uint8_t* data, size_t size);
int fuzzContent(const uint8_t* data, size_t size);
int fuzzConverter(const uint8_t* data, size_t size);
int fuzzExpander(const uint8_t* data, size_t size);
