// The converter's start-up and run: the option table over the process-wide
// settings, the check of the command line, the output base name, the
// reconciliation of the settings, and the one pass that opens the document,
// creates the HTML device and has the chosen pages drawn on it. The driver
// owns the document and the device for the whole run and destroys the device
// first. It writes only the version line and the usage text itself;
// everything else is reported through reportError or written by the device.
#pragma once

#include "base/ByteString.h"
#include "base/Settings.h"
#include "driver/OptionParser.h"

// The seventeen rows (sixteen options and the end row) over `settings`, in the
// order of the usage text.
extern const OptionSpec optionTable[];

// The version line and the usage text, on standard error.
void writeVersionAndUsage();

// The output base from the PDF file name and the optional html-file argument
// (null when absent): ".html"/".HTML" is cut from the html name, ".pdf"/".PDF"
// from the PDF name; the caller owns the result.
ByteString* deriveOutputBase(const char* pdfName, const char* htmlName);

// Bounds scale to [0.5, 2.0].
void clampScale(Settings* s);
// CSS positions mean the complex layout and PNG images; the complex layout
// wins over the single documents; standard output means no frames.
void reconcileModes(Settings* s);
// First page at least 1; a last page below 1 or beyond the document's end
// becomes the page count. A first page behind the last is left alone.
void clampPageRange(Settings* s, int pageCount);

// The whole run of the program; returns the exit status: 1 for the usage
// text, for a document that cannot be opened, for a device that is not ready
// and for output that could not be written completely; 0 otherwise.
int runConverter(int argc, char* argv[]);
