// Times the small decoders as the converter drives them: a FileStream over a
// file of coded data, the decoders on top, one getNextChar per decoded byte.
//
//     decoder_bench a85 FILE REPEATS
//     decoder_bench a85flate FILE REPEATS
//     decoder_bench ccitt FILE REPEATS K COLUMNS ROWS ENDOFBLOCK
//
// Prints "bytes seconds checksum" for the fastest of REPEATS full passes.
// Built and run by decoder_bench.py; not part of the build.
#include "bench/fastest_pass.h"
#include "stream/ASCII85Stream.h"
#include "stream/CCITTFaxStream.h"
#include "stream/FileStream.h"
#include "stream/FlateStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool fax = argc == 8 && !strcmp(argv[1], "ccitt");
    if (!fax && (argc != 4 || (strcmp(argv[1], "a85") && strcmp(argv[1], "a85flate")))) {
        fprintf(stderr, "usage: decoder_bench a85|a85flate FILE REPEATS\n"
                        "       decoder_bench ccitt FILE REPEATS K COLUMNS ROWS ENDOFBLOCK\n");
        return 2;
    }
    FILE* file = fopen(argv[2], "rb");
    if (!file) {
        perror(argv[2]);
        return 1;
    }
    int repeats = atoi(argv[3]);
    printFastestPass(repeats, [&] {
        PdfObject none;
        none.setNull();
        Stream* stream = new FileStream(file, 0, -1, &none);
        if (fax)
            stream = new CCITTFaxStream(stream, atoi(argv[4]), false, false, atoi(argv[5]),
                                        atoi(argv[6]), atoi(argv[7]) != 0, false);
        else
            stream = new ASCII85Stream(stream);
        if (!strcmp(argv[1], "a85flate"))
            stream = new FlateStream(stream, 1, 1, 1, 8);
        return stream;
    });
    fclose(file);
    return 0;
}
