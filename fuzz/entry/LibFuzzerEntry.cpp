// The libFuzzer program of one target: the build names the target's entry
// point in SKRIVEL_FUZZ_ENTRY.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return SKRIVEL_FUZZ_ENTRY(data, size);
}
