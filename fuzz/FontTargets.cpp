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

// The reader gets exactly the input's bytes, so that a read one past the end
// shows; then the font is asked for its name and built-in encoding.
template <class Font> int readFontProgram(const uint8_t* data, size_t size) {
    startFuzzRun();
    std::vector<unsigned char> bytes(data, data + size);
    Font font(bytes.data(), bytes.size());
    volatile size_t nameLength = font.getName() ? strlen(font.getName()) : 0;
    (void)nameLength;
    font.builtInEncoding(false);
    return 0;
}

} // namespace

int fuzzType1(const uint8_t* data, size_t size) {
    return readFontProgram<Type1FontFile>(data, size);
}

int fuzzCff(const uint8_t* data, size_t size) {
    return readFontProgram<Type1CFontFile>(data, size);
}
