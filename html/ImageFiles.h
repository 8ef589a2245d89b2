// Writing the files of extracted images. A mask becomes a binary PBM file
// and a sampled image a binary PPM file, both written row by row from the
// row sources of html/ImageRows.h; JPEG data is copied as stored.
//
// These functions only write; the device opens and closes the files.
#pragma once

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
    // Restarts encoded and copies what it delivers, up to its end. With
    // stopAtEndOfImage the copy ends behind the JPEG data's end-of-image
    // marker instead, so that whatever follows the data is left unread.
    static void copyJpeg(HtmlFile* out, Stream* encoded, bool stopAtEndOfImage);
};
