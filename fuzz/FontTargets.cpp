// The embedded font programs: a Type 1 program (clear text and eexec
// portion) and a CFF program, each read from the input as a whole, its name
// and built-in encoding then asked for.
#include "fuzz/FuzzTargets.h"

#include "fonts/Type1CFontFile.h"
#include "fonts/Type1FontFile.h"
#include "fuzz/FuzzInput.h"

#include <cstring>
#include <vector>

namespace {

void askFont(FontFile& font) {
    volatile size_t nameLength = font.getName() ? strlen(font.getName()) : 0;
    (void)nameLength;
    font.builtInEncoding(false);
}

} // namespace

int fuzzType1(const uint8_t* data, size_t size) {
    startFuzzRun();
    // The reader gets exactly the input's bytes, so that a read one past the
    // end shows.
    std::vector<unsigned char> bytes(data, data + size);
    Type1FontFile font(bytes.data(), bytes.size());
    askFont(font);
    return 0;
}

int fuzzCff(const uint8_t* data, size_t size) {
    startFuzzRun();
    std::vector<unsigned char> bytes(data, data + size);
    Type1CFontFile font(bytes.data(), bytes.size());
    askFont(font);
    return 0;
}
