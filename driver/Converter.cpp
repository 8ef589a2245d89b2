/*
 * Runs one conversion from command line to exit status. Parsing writes the option values straight
 * into the shared settings and leaves one or two positional arguments, from which the output base
 * is derived. The settings are then corrected in place before the device is created, and the page
 * range has to wait for the open document because it needs the page count. An unreadable document,
 * an unready device and a failed write all end in status 1.
 */
#include "driver/Converter.h"

#include "base/ConfigParams.h"
#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "base/TemporaryFiles.h"
#include "html/HtmlOutputDev.h"
#include "pdf/PdfDocument.h"
#include "pdf/XrefTable.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const versionText = "0.22";
const char* const programName = "skrivel";
const char* const argumentText = "<PDF-file> [<html-file>]";
const char* const configFileName = ".dorvikrc";

// "-ext" fills the 4-byte field behind the leading ".".
const int imageExtensionFieldSize = 4;

bool endsWith(const char* name, const char* suffix) {
    // The length test comes first because a suffix longer than the name would put the compared
    // address before the name's start.
    size_t n = strlen(name), m = strlen(suffix);
    return n >= m && memcmp(name + n - m, suffix, m) == 0;
}

// name without its suffix when it ends in one of the two spellings given.
ByteString* withoutSuffix(const char* name, const char* lower, const char* upper) {
    // Only the lower-case suffix is measured, so both spellings must be equally long: "a.HTML" has
    // 6 characters, loses 5 and leaves "a". A mixed spelling such as "a.Pdf" is kept whole.
    int length = static_cast<int>(strlen(name));
    if (endsWith(name, lower) || endsWith(name, upper))
        length -= static_cast<int>(strlen(lower));
    return new ByteString(name, length);
}

} // namespace

// The targets point into the settings, so a matched option needs no further copying. The row with
// the null text must stay last, since the parser's loops stop there. The "-ext" target begins one
// character in to keep the leading "."; its four bytes hold three characters and the terminator,
// so "jpeg" is stored as "jpe".
const OptionSpec optionTable[] = {
    {"-f", OptInt, &settings.firstPage, 0, "first page to convert"},
    {"-l", OptInt, &settings.lastPage, 0, "last page to convert"},
    {"-q", OptFlag, &settings.quiet, 0, "don't print any messages or errors"},
    {"-h", OptFlag, &settings.showUsage, 0, "print usage information"},
    {"-help", OptFlag, &settings.showUsage, 0, "print usage information"},
    {"-p", OptFlag, &settings.pdfLinksToHtml, 0, "exchange .pdf links by .html"},
    {"-c", OptFlag, &settings.complexLayout, 0, "generate complex document"},
    {"-css", OptFlag, &settings.cssPositions, 0, "position the complex layout with CSS"},
    {"-i", OptFlag, &settings.ignoreImages, 0, "ignore images"},
    {"-noframes", OptFlag, &settings.noFrames, 0, "generate no frames"},
    {"-stdout", OptFlag, &settings.useStdout, 0, "use standard output"},
    {"-ext", OptString, settings.imageExtension + 1, imageExtensionFieldSize,
     "set extension for images (in the Html-file) (default png)"},
    {"-decrypt", OptFlag, &settings.decrypt, 0,
     "open encrypted documents whose user password is empty"},
    {"-xrefstreams", OptFlag, &settings.xrefStreams, 0, "read cross-reference and object streams"},
    {"-unicode", OptFlag, &settings.unicode, 0, "read Type 0 fonts and ToUnicode maps"},
    {"-png", OptFlag, &settings.pngImages, 0, "write images other than JPEG as PNG files"},
    {nullptr, OptFlag, nullptr, 0, nullptr},
};

void writeVersionAndUsage() {
    fprintf(stderr, "skrivel version %s\n", versionText);
    writeUsage(programName, argumentText, optionTable);
}

ByteString* deriveOutputBase(const char* pdfName, const char* htmlName) {
    if (htmlName)
        return withoutSuffix(htmlName, ".html", ".HTML");
    return withoutSuffix(pdfName, ".pdf", ".PDF");
}

void clampScale(Settings* s) {
    if (s->scale > 2.0)
        s->scale = 2.0;
    if (s->scale < 0.5)
        s->scale = 0.5;
}

void reconcileModes(Settings* s) {
    // The order of the three tests decides conflicts. This one sets complexLayout for the next,
    // which clears useStdout before the last looks at it, so "-css" with "-stdout" ends as the
    // complex layout with PNG images and no standard output.
    if (s->cssPositions) {
        s->complexLayout = 1;
        s->pngImages = 1;
    }
    if (s->complexLayout) {
        s->noFrames = 0;
        s->useStdout = 0;
    }
    if (s->useStdout) {
        s->noFrames = 1;
        s->complexLayout = 0;
    }
}

void clampPageRange(Settings* s, int pageCount) {
    // For a document of 10 pages, 0 and 50 become 1 and 10, while a first page of 12 stays 12.
    if (s->firstPage < 1)
        s->firstPage = 1;
    if (s->lastPage < 1 || s->lastPage > pageCount)
        s->lastPage = pageCount;
}

namespace {

// Steps from the output base on: the device is made, drawn on and destroyed.
int convertPages(PdfDocument* document, const char* pdfName, const char* htmlName) {
    ByteString* outputBase = deriveOutputBase(pdfName, htmlName);
    clampScale(&settings);
    reconcileModes(&settings);
    clampPageRange(&settings, document->pageCount());

    int status = 0;
    HtmlOutputDev* device = new HtmlOutputDev(outputBase->cString());
    if (device->isReady())
        document->renderPages(device, settings.firstPage, settings.lastPage, 72, 0);
    else
        status = 1;
    // The last writes happen when the documents are finished: count them.
    device->finishOutput();
    if (device->hasWriteFailure())
        status = 1;
    delete device;
    // The base string is released after the device, so the characters passed to the constructor
    // stay valid for the device's whole life.
    delete outputBase;
    return status;
}

} // namespace

int runConverter(int argc, char* argv[]) {
    std::set_new_handler(outOfMemory);
    removeTemporaryFilesOnSignals();
    bool ok = parseOptions(optionTable, &argc, argv);
    // The parser has removed the options but kept the program name in argv[0], which is not
    // counted here.
    int positional = argc - 1;
    if (!ok || positional < 1 || positional > 2 || settings.showUsage) {
        writeVersionAndUsage();
        return 1;
    }
    const char* pdfName = argv[1];
    const char* htmlName = positional == 2 ? argv[2] : nullptr;

    initErrorReporting();
    startMessageWindows();
    loadConfig(configFileName);

    // The document's table becomes the active one once it is read.
    activeXrefTable = nullptr;
    // The document takes over its own copy of the name.
    PdfDocument* document = new PdfDocument(new ByteString(pdfName));
    int status = document->isValid() ? convertPages(document, pdfName, htmlName) : 1;
    // A document that failed to open takes this path too. It is destroyed before the configuration
    // and the message window, which were set up ahead of it.
    delete document;

    freeConfig();
    endMessageWindow();
    return status;
}
