// Writing the files of extracted images. A mask becomes a binary PBM file
// and a sampled image a binary PPM file, both written row by row from the
// row sources of html/ImageRows.h; JPEG data is copied as stored. With PNG
// images both become PNG files instead (png/PngImage.h): a sampled image
// with the pixels of its PPM file, a mask as the page shows it, the painted
// samples in the fill colour and the others transparent.
//
// These functions only write; the device opens and closes the files.
#pragma once

#include <cstdint>

class ColorRows;
class HtmlFile;
class MaskRows;
class Stream;

class ImageFiles {
public:
    // "P4\n", "width height\n", then height rows of the mask.
    static void writePbm(HtmlFile* out, int width, int height, MaskRows* rows);
    // "P6\n", "width height\n", "255\n", then height rows of RGB pixels.
    static void writePpm(HtmlFile* out, int width, int height, ColorRows* rows);
    static void writeColorPng(HtmlFile* out, int width, int height, ColorRows* rows);
    // paintedSample: the sample value that paints, 1 under a Decode of
    // [1 0], else 0; fill the red, green and blue of the fill colour.
    static void writeMaskPng(HtmlFile* out, int width, int height, MaskRows* rows,
                             int paintedSample, const uint8_t fill[3]);
    // Restarts encoded and copies what it delivers, up to its end. With
    // stopAtEndOfImage the copy ends behind the JPEG data's end-of-image
    // marker instead, so that whatever follows the data is left unread.
    static void copyJpeg(HtmlFile* out, Stream* encoded, bool stopAtEndOfImage);
};
