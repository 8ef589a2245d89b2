#include "html/HtmlOutputDev.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "base/Settings.h"
#include "html/FrameSet.h"
#include "html/HtmlFont.h"
#include "html/Latin1Text.h"
#include "html/OutputPaths.h"
#include "html/PageDocument.h"
#include "html/PageText.h"
#include "html/StateFont.h"
#include "html/StatusStream.h"

#include <cstdio>
#include <cstdlib>

HtmlOutputDev::HtmlOutputDev(const char* outputBase)
    : pageText(nullptr), hexGlyphNames(false), ready(true), writeFailure(false), pageCounter(1),
      basePath(new ByteString(outputBase)), baseFileName(fileNamePart(basePath)) {
    HtmlFont::fontScale = settings.scale;
    if (baseFileName->getLength() == 0) {
        // Every output name is made from the file part: without one there is
        // nothing to write to, and the run ends here as a failed one.
        fputs("Error : illegal output file\n", stdout);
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
        pageText->writePage(&pageFile, settings.complexLayout, settings.scale,
                            settings.cssPositions);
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
