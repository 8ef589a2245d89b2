// The predefined data of the compact font format that programs refer to by
// number instead of carrying it: the 391 standard strings (string
// identifiers 0 to 390), the predefined expert encoding, and the three
// predefined charsets as arrays of string identifiers (glyph i has the
// identifier at index i). Static tables, never freed.
#pragma once

#include "fonts/GlyphEncoding.h"

#include <cstdint>

enum {
    cffStandardStringCount = 391,
    cffIsoAdobeCharsetSize = 229,
    cffExpertCharsetSize = 166,
    cffExpertSubsetCharsetSize = 87
};

extern const char* const cffStandardStrings[cffStandardStringCount];
extern const char* const cffExpertEncodingNames[256];
extern const uint16_t cffIsoAdobeCharset[cffIsoAdobeCharsetSize];
extern const uint16_t cffExpertCharset[cffExpertCharsetSize];
extern const uint16_t cffExpertSubsetCharset[cffExpertSubsetCharsetSize];

// The expert encoding as a built-in encoding of 256 codes.
extern const GlyphEncoding cffExpertEncoding;
