// Writes a PNG file from raw pixels with the converter's PNG writer, for the
// end-to-end tests of tests/png, which read the file back with Python's own
// zlib and struct.
//
//     png_sample rgb WIDTH HEIGHT PIXELS OUT
//     png_sample mask WIDTH HEIGHT PIXELS OUT PAINTED RED GREEN BLUE
//     png_sample deflate - - DATA OUT
//
// PIXELS holds the rows as the image extraction hands them over: three bytes
// per pixel, or one bit per mask sample with rows padded to a byte. The
// deflate form writes DATA as a zlib stream. Missing pixels read as zero.
#include "base/ByteString.h"
#include "png/DeflateEncoder.h"
#include "png/PngImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool readFile(const char* name, std::string* bytes) {
    FILE* f = fopen(name, "rb");
    if (!f)
        return false;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), f)) > 0;)
        bytes->append(buffer, n);
    fclose(f);
    return true;
}

bool writeFile(const char* name, const ByteString* bytes) {
    FILE* f = fopen(name, "wb");
    if (!f)
        return false;
    size_t n = static_cast<size_t>(bytes->getLength());
    bool ok = fwrite(bytes->cString(), 1, n, f) == n;
    return fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    bool mask = argc == 10 && strcmp(argv[1], "mask") == 0;
    bool rgb = argc == 6 && strcmp(argv[1], "rgb") == 0;
    bool deflate = argc == 6 && strcmp(argv[1], "deflate") == 0;
    if (!mask && !rgb && !deflate) {
        fprintf(stderr,
                "usage: png_sample rgb|mask|deflate WIDTH HEIGHT PIXELS OUT [PAINTED R G B]\n");
        return 2;
    }
    std::string pixels;
    if (!readFile(argv[4], &pixels)) {
        perror(argv[4]);
        return 1;
    }
    ByteString* file;
    if (deflate) {
        file = new ByteString();
        DeflateEncoder().compressZlib(reinterpret_cast<const uint8_t*>(pixels.data()),
                                      pixels.size(), file);
    } else {
        int width = atoi(argv[2]);
        int height = atoi(argv[3]);
        size_t rowBytes =
            mask ? (static_cast<size_t>(width) + 7) / 8 : 3 * static_cast<size_t>(width);
        pixels.resize(rowBytes * static_cast<size_t>(height));
        const uint8_t* p = reinterpret_cast<const uint8_t*>(pixels.data());
        if (mask) {
            uint8_t fill[3] = {static_cast<uint8_t>(atoi(argv[7])),
                               static_cast<uint8_t>(atoi(argv[8])),
                               static_cast<uint8_t>(atoi(argv[9]))};
            file = PngImage::fromMask(p, width, height, atoi(argv[6]), fill);
        } else {
            file = PngImage::fromRgb(p, width, height);
        }
    }
    bool ok = writeFile(argv[5], file);
    delete file;
    if (!ok) {
        perror(argv[5]);
        return 1;
    }
    return 0;
}
