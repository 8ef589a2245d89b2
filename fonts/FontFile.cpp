/*
 * A single flag settles whether the destructor deletes the encoding.
 */
#include "fonts/FontFile.h"

FontFile::~FontFile() {
    if (ownsEncoding)
        delete encoding;
}

GlyphEncoding* FontFile::builtInEncoding(bool takeOver) {
    if (takeOver)
        ownsEncoding = false;
    return encoding;
}
