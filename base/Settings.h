// The process-wide settings of the converter. The driver fills them from the
// command line at start-up (and clamps and reconciles them); from then on the
// rest of the program only reads them.
#pragma once

struct Settings {
    int firstPage = 1;
    int lastPage = 0; // below 1: the document's last page
    int quiet = 0;
    int showUsage = 0;
    int pdfLinksToHtml = 0;
    int complexLayout = 0;
    // The complex layout's pieces as CSS-positioned blocks inside one block
    // per page; implies complexLayout.
    int cssPositions = 0;
    // Images other than JPEG as PNG files, in every layout; implied by
    // cssPositions.
    int pngImages = 0;
    int ignoreImages = 0;
    int noFrames = 0;
    int useStdout = 0;
    int decrypt = 0; // open encrypted documents whose user password is empty
    int xrefStreams = 0; // read cross-reference and object streams
    int unicode = 0; // read Type 0 fonts and ToUnicode maps
    // A "." followed by a 4-byte field that "-ext" overwrites (at most three
    // characters and the terminating zero).
    char imageExtension[5] = {'.', 'p', 'n', 'g', '\0'};
    double scale = 1.6; // 72-dpi device units to HTML pixels
};

extern Settings settings;
