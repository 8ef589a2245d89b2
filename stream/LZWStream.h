// The decoder of the LZWDecode filter. It has no LZW decoder of its own: on
// restart it reads the whole encoded stream, re-packs the PDF codes (most
// significant bit first, CLEAR 256, end of data 257, first entry 258,
// optional early change of the width) into a temporary .Z file, and runs
// "shrinkle -d -c" on that file with its standard output on a pipe; the
// stream then delivers what the child writes, 256 bytes at a time.
//
// The child is started without a shell, from a fixed argument vector; the
// shrinkle beside the converter's own executable is preferred to the one on
// PATH. The temporary file is created exclusively, owner-only, and is
// removed whenever its pipe closes: at the end of the data, at a restart, at
// destruction and when the child cannot be started. At most one child and
// one temporary file exist per stream at a time.
//
// The encoded bytes come through a FilterInput: never past the end-of-data
// code over an inline image's data; getOffset does not count bytes taken
// ahead.
//
// The stream owns its inner stream and, when Predictor is not 1, the
// RowPredictor that sits on top of the decompressed bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/types.h>

#include "stream/FilterInput.h"
#include "stream/FilterStream.h"

class LZWStream final : public FilterStream {
public:
    LZWStream(Stream* inner, int predictor, int columns, int colors, int bits, int earlyChange);
    ~LZWStream() override;

    StreamType getStreamKind() override { return StreamType::LZW; }
    int64_t getOffset() override;

    // Re-packs the rest of the inner stream as a .Z file into out.
    void writeCompressedFile(FILE* out);

    // Runs the decompressor at path instead of looking for it (null: look
    // again); lets tests choose the program.
    static void useDecompressor(const char* path);

private:
    bool refill() override;
    void resetDecoder() override;
    int readPdfCode();
    bool createTemporaryFile(FILE** file);
    bool startDecompressor();
    void closePipe();

    int earlyChange;

    char commandLine[256];
    char* tempFileName; // the tail of commandLine
    pid_t child;
    int pipeFd; // -1 when no pipe is open

    FilterInput input;
    uint32_t inputBuf;
    int inputBits;
    int inputCodeWidth;

    uint8_t buf[256]; // decoded bytes from the pipe
};
