#include "html/StateFont.h"

#include "content/GraphicsState.h"

const ByteString* fontNameOf(const GraphicsState* state) {
    (void)state;
    return nullptr;
}

const char* glyphNameOf(const GraphicsState* state, int code) {
    (void)state;
    (void)code;
    return nullptr;
}
