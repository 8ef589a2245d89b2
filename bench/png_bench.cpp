// Times the PNG writer as the image extraction drives it: rows of RGB bytes
// (or a mask's rows) in, the whole file out.
//
//     png_bench rgb|mask WIDTH HEIGHT PIXELS REPEATS OUT
//
// Prints "pixels seconds bytes" for the fastest of REPEATS passes and writes
// the last file to OUT. Built and run by png_bench.py; not part of the build.
#include "base/ByteString.h"
#include "png/PngImage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 7) {
        fprintf(stderr, "usage: png_bench rgb|mask WIDTH HEIGHT PIXELS REPEATS OUT\n");
        return 2;
    }
    bool mask = strcmp(argv[1], "mask") == 0;
    int width = atoi(argv[2]);
    int height = atoi(argv[3]);
    FILE* in = fopen(argv[4], "rb");
    if (!in) {
        perror(argv[4]);
        return 1;
    }
    std::string pixels;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;)
        pixels.append(buffer, n);
    fclose(in);
    size_t rowBytes = mask ? (static_cast<size_t>(width) + 7) / 8 : 3 * static_cast<size_t>(width);
    pixels.resize(rowBytes * static_cast<size_t>(height));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(pixels.data());
    const uint8_t black[3] = {0, 0, 0};

    double best = 1e30;
    ByteString* file = nullptr;
    for (int r = 0; r < atoi(argv[5]); ++r) {
        delete file;
        auto start = std::chrono::steady_clock::now();
        file = mask ? PngImage::fromMask(p, width, height, 0, black)
                    : PngImage::fromRgb(p, width, height);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best)
            best = took.count();
    }
    FILE* out = fopen(argv[6], "wb");
    if (!out || !file) {
        perror(argv[6]);
        return 1;
    }
    fwrite(file->cString(), 1, static_cast<size_t>(file->getLength()), out);
    fclose(out);
    printf("%lld %.6f %d\n", static_cast<long long>(width) * height, best, file->getLength());
    delete file;
    return 0;
}
