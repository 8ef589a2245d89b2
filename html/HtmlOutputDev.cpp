#include "html/HtmlOutputDev.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "base/Settings.h"
#include "html/FrameSet.h"
#include "html/HtmlFont.h"
#include "html/Image.h"
#include "html/ImageFiles.h"
#include "html/ImageRows.h"
#include "html/Latin1Text.h"
#include "html/OutputPaths.h"
#include "html/PageDocument.h"
#include "html/PageText.h"
#include "html/StateFont.h"
#include "html/StatusStream.h"
#include "html/Truncate.h"
#include "content/GraphicsState.h"
#include "stream/DCTStream.h"

#include <cstdio>
#include <cstdlib>

HtmlOutputDev::HtmlOutputDev(const char* outputBase)
    : pageText(nullptr), hexGlyphNames(false), ready(true), writeFailure(false), pageCounter(1),
      imageCounter(1), basePath(new ByteString(outputBase)), baseFileName(fileNamePart(basePath)) {
    HtmlFont::fontScale = settings.scale;
    Image::setImageScale(settings.scale);
    if (baseFileName->getLength() == 0) {
        // Every output name is made from the file part: without one there is
        // nothing to write to, and the run ends here as a failed one.
        fputs("Error : illegal output file", stdout);
        fflush(stdout);
        exit(1);
    }
    bool frameOnStdout = framesWanted() && basePath->compare("-") == 0;
    StatusStream::setDocumentOnStdout(settings.useStdout || frameOnStdout);
    if (framesWanted())
        openFrameDocuments();
    if (ready)
        openImageLog();
    pageText = new PageText();
}

HtmlOutputDev::~HtmlOutputDev() {
    finishOutput();
    delete pageText;
    delete baseFileName;
    delete basePath;
}

bool HtmlOutputDev::framesWanted() const {
    return settings.complexLayout || !settings.noFrames;
}

void HtmlOutputDev::openFrameDocuments() {
    HtmlFile frame;
    ByteString* frameName = basePath->copy()->append(".html");
    bool opened = true;
    if (basePath->compare("-") == 0)
        frame.useStandardOutput();
    else
        opened = frame.open(frameName->cString(), "w");
    if (!opened) {
        reportError(-1, "Couldn't open html file '%s'", frameName->cString());
        ready = false;
        delete frameName;
        return;
    }
    delete frameName;
    FrameSet::writeFrameDocument(&frame, baseFileName, settings.complexLayout);
    closeFile(&frame, false);

    ByteString* indexName = basePath->copy()->append("_ind.html");
    if (!indexFile.open(indexName->cString(), "w")) {
        reportError(-1, "Couldn't open html file '%s'", indexName->cString());
        ready = false;
    } else {
        FrameSet::writeIndexBeginning(&indexFile);
    }
    delete indexName;
}

void HtmlOutputDev::openImageLog() {
    ByteString* logName = directoryPart(basePath)->append("images.log");
    if (!imageLog.open(logName->cString(), "w")) {
        reportError(-1, "Couldn't open file '%s'", "images.log");
        ready = false;
    }
    delete logName;
}

void HtmlOutputDev::beginPage(int pageNumber, GraphicsState*) {
    pageText->clear();
    if (framesWanted() && indexFile.isOpen())
        FrameSet::writeIndexEntry(&indexFile, baseFileName, pageNumber, settings.complexLayout);
    selectPageDocument(pageNumber);
    PageDocument::writePageStart(&pageFile, pageNumber, settings.complexLayout, pageCounter == 1);
}

// The complex layout opens a document per page; the others use one document
// for the run, opened at its first page (standard output with -stdout).
void HtmlOutputDev::selectPageDocument(int pageNumber) {
    bool firstOfRun = pageCounter == 1;
    if (settings.useStdout) {
        if (firstOfRun)
            pageFile.useStandardOutput();
        return;
    }
    if (!settings.complexLayout && !firstOfRun)
        return;
    ByteString* name =
        PageDocument::nameFor(basePath, pageNumber, settings.complexLayout, framesWanted());
    if (!pageFile.open(name->cString(), "wb")) {
        reportError(-1, "Couldn't open HTMLfile '%s'", name->cString());
        writeFailure = true;
    }
    delete name;
}

void HtmlOutputDev::finishPage() {
    ++pageCounter;
    pageText->buildMarkup();
    pageText->mergeFragments();
    if (pageFile.isOpen())
        pageText->writePage(&pageFile, settings.complexLayout, settings.scale);
    if (settings.complexLayout)
        closeFile(&pageFile, false);
    if (framesWanted() && indexFile.isOpen())
        FrameSet::writeIndexPageEnd(&indexFile);
    fprintf(StatusStream::get(), "Page-%d\n", pageCounter - 1);
}

void HtmlOutputDev::fontChanged(GraphicsState* state) {
    hexGlyphNames = false;
    if (!state)
        return;
    for (int code = 0; code < 256 && !hexGlyphNames; ++code) {
        const char* name = glyphNameOf(state, code);
        hexGlyphNames = name && Latin1Text::isHexGlyphName(name);
    }
}

// The interpreter hands over a state on every text call; the checks keep a
// caller that has none from reaching into it.
void HtmlOutputDev::beginText(GraphicsState* state, ByteString*) {
    if (state)
        pageText->beginFragment(state, hexGlyphNames);
}

void HtmlOutputDev::endText(GraphicsState*) {
    pageText->endFragment();
}

void HtmlOutputDev::drawCharacter(GraphicsState* state, double x, double y, double dx, double dy,
                                  unsigned char code) {
    if (state)
        pageText->addCharacter(state, x, y, dx, dy, code);
}

void HtmlOutputDev::drawMaskImage(GraphicsState* state, Stream* str, int width, int height,
                                  bool invert, bool inlineImage) {
    if (!extractImage(state, str, width, height, nullptr, inlineImage))
        OutputDev::drawMaskImage(state, str, width, height, invert, inlineImage);
}

void HtmlOutputDev::drawColorImage(GraphicsState* state, Stream* str, int width, int height,
                                   ImageColorMap* map, bool inlineImage) {
    if (!extractImage(state, str, width, height, map, inlineImage))
        OutputDev::drawColorImage(state, str, width, height, map, inlineImage);
}

namespace {
// A device measure as the int of an image record: plus 0.5, fraction dropped.
int roundedMeasure(double v) {
    return truncatedInt(v + 0.5);
}
} // namespace

// Writes the image's file and records it; a mask has no colour map. False
// when the data was left unread: no file is wanted, or none could be made.
bool HtmlOutputDev::extractImage(GraphicsState* state, Stream* str, int width, int height,
                                 ImageColorMap* map, bool inlineImage) {
    if (settings.ignoreImages || !state)
        return false;
    DCTStream* jpeg = dynamic_cast<DCTStream*>(str);
    if (!jpeg && !settings.complexLayout)
        return false;

    // The unit square of image space, whichever way the matrix turns it:
    // the record holds its top-left corner and positive sizes.
    double x0, y0, w0, h0;
    state->mapPoint(0, 0, &x0, &y0);
    state->mapVector(1, 1, &w0, &h0);
    if (!(w0 > 0)) {
        x0 += w0;
        w0 = -w0;
    }
    if (!(h0 > 0)) {
        y0 += h0;
        h0 = -h0;
    }

    ByteString* number = (new ByteString("-"))->appendDecimal(pageCounter)->append('_');
    number->appendDecimal(imageCounter++);
    ByteString* path = basePath->copy()->append(number);
    ByteString* htmlName = baseFileName->copy()->append(number);
    delete number;
    if (jpeg) {
        path->append(".jpg");
        htmlName->append(".jpg");
    } else {
        path->append(map ? ".ppm" : ".pbm");
        htmlName->append(settings.imageExtension);
        ByteString* logLine = fileNamePart(path)->append('\n');
        imageLog.write(logLine);
        delete logLine;
    }

    HtmlFile file;
    bool written = file.open(path->cString(), "wb");
    if (!written) {
        reportError(-1, "Couldn't open image file '%s'", path->cString());
    } else {
        if (jpeg) {
            ImageFiles::copyJpeg(&file, jpeg->innerStream(), inlineImage);
        } else if (map) {
            ColorRows rows(str, width, map);
            ImageFiles::writePpm(&file, width, height, &rows);
        } else {
            MaskRows rows(str, width);
            ImageFiles::writePbm(&file, width, height, &rows);
        }
        closeFile(&file, false);
        pageText->addImage(Image(htmlName, roundedMeasure(w0), roundedMeasure(h0),
                                 roundedMeasure(x0), roundedMeasure(y0)));
    }
    delete path;
    delete htmlName;
    return written;
}

void HtmlOutputDev::finishOutput() {
    if (indexFile.isOpen()) {
        FrameSet::writeIndexEnd(&indexFile);
        closeFile(&indexFile, false);
    }
    if (!settings.complexLayout && pageFile.isOpen()) {
        PageDocument::writeRunEnd(&pageFile);
        closeFile(&pageFile, true);
    }
    closeFile(&imageLog, false);
}

void HtmlOutputDev::closeFile(HtmlFile* file, bool closeStandardOutput) {
    if (!file->close(closeStandardOutput))
        writeFailure = true;
}

bool HtmlOutputDev::hasWriteFailure() const {
    return writeFailure || indexFile.hasFailed() || pageFile.hasFailed() || imageLog.hasFailed();
}
