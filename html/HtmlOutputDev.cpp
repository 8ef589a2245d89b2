#include "html/HtmlOutputDev.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "base/Settings.h"
#include "content/GraphicsState.h"
#include "content/RgbColor.h"
#include "html/FrameSet.h"
#include "html/HtmlFont.h"
#include "html/HtmlLink.h"
#include "html/Image.h"
#include "html/ImageFiles.h"
#include "html/ImageRows.h"
#include "html/LinkScheme.h"
#include "html/OutputPaths.h"
#include "html/PageDocument.h"
#include "html/PageText.h"
#include "html/StateFont.h"
#include "html/StatusStream.h"
#include "html/Truncate.h"
#include "pdf/DocCatalog.h"
#include "pdf/LinkAction.h"
#include "pdf/LinkAnnotation.h"
#include "pdf/LinkDestination.h"
#include "stream/DCTStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

HtmlOutputDev::HtmlOutputDev(const char* outputBase)
    : pageText(nullptr), hexGlyphNames(false), ready(true), writeFailure(false), pageCounter(1),
      imageCounter(1), basePath(new ByteString(outputBase)), baseFileName(fileNamePart(basePath)) {
    HtmlFont::fontScale = settings.scale;
    Image::setImageScale(settings.scale);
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

void HtmlOutputDev::beginPage(int pageNumber, GraphicsState* state) {
    pageText->clear();
    if (state)
        pageText->setPageBox(state->getPageWidth(), state->getPageHeight());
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
    hexGlyphNames = state && hasHexGlyphNames(state);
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

void HtmlOutputDev::drawCode(GraphicsState* state, double x, double y, double dx, double dy,
                             unsigned code) {
    if (state)
        pageText->addCharacter(state, x, y, dx, dy, code);
}

void HtmlOutputDev::drawMaskImage(GraphicsState* state, Stream* str, int width, int height,
                                  bool invert, bool inlineImage) {
    if (!extractImage(state, str, width, height, nullptr, invert, inlineImage))
        OutputDev::drawMaskImage(state, str, width, height, invert, inlineImage);
}

void HtmlOutputDev::drawColorImage(GraphicsState* state, Stream* str, int width, int height,
                                   ImageColorMap* map, bool inlineImage) {
    if (!extractImage(state, str, width, height, map, false, inlineImage))
        OutputDev::drawColorImage(state, str, width, height, map, inlineImage);
}

namespace {
// A device measure as the int of an image record: plus 0.5, fraction dropped.
int roundedMeasure(double v) {
    return truncatedInt(v + 0.5);
}
} // namespace

// Writes the image's file and records it; a mask has no colour map, and
// paints the samples of 1 where invert is set. False when the data was left
// unread: no file is wanted, or none could be made.
bool HtmlOutputDev::extractImage(GraphicsState* state, Stream* str, int width, int height,
                                 ImageColorMap* map, bool invert, bool inlineImage) {
    if (settings.ignoreImages || !state)
        return false;
    DCTStream* jpeg = dynamic_cast<DCTStream*>(str);
    bool png = !jpeg && settings.pngImages;
    if (!jpeg && !png && !settings.complexLayout)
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
    if (jpeg || png) {
        // A file the browser shows: the page refers to it by its own name,
        // and nothing is left to convert.
        path->append(jpeg ? ".jpg" : ".png");
        htmlName->append(jpeg ? ".jpg" : ".png");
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
            if (png)
                ImageFiles::writeColorPng(&file, width, height, &rows);
            else
                ImageFiles::writePpm(&file, width, height, &rows);
        } else {
            MaskRows rows(str, width);
            if (png) {
                const RgbColor* color = state->getFillColor();
                const uint8_t fill[3] = {ColorRows::componentByte(color->r),
                                         ColorRows::componentByte(color->g),
                                         ColorRows::componentByte(color->b)};
                ImageFiles::writeMaskPng(&file, width, height, &rows, invert ? 1 : 0, fill);
            } else {
                ImageFiles::writePbm(&file, width, height, &rows);
            }
        }
        closeFile(&file, false);
        pageText->addImage(Image(htmlName, roundedMeasure(w0), roundedMeasure(h0),
                                 roundedMeasure(x0), roundedMeasure(y0)));
    }
    delete path;
    delete htmlName;
    return written;
}

namespace {

// "#" and the page number: the anchor of a page's heading.
void appendPageAnchor(ByteString* target, int page) {
    ByteString* digits = ByteString::decimalText(page);
    target->append('#')->append(digits);
    delete digits;
}

} // namespace

// The two corners are sorted after the conversion: on a rotated page the
// rectangle's lower left corner need not be the area's upper left one.
void HtmlOutputDev::addLink(LinkAnnotation* link, DocCatalog* catalog) {
    double x1, y1, x2, y2, borderWidth;
    link->bounds(&x1, &y1, &x2, &y2, &borderWidth);
    int dx1, dy1, dx2, dy2;
    userToDevice(x1, y1, &dx1, &dy1);
    userToDevice(x2, y2, &dx2, &dy2);
    if (dx1 > dx2)
        std::swap(dx1, dx2);
    if (dy1 > dy2)
        std::swap(dy1, dy2);
    ByteString* target = resolveLinkTarget(link, catalog);
    pageText->appendLink(HtmlLink(dx1, dy1, dx2, dy2, target));
    delete target;
}

ByteString* HtmlOutputDev::resolveLinkTarget(LinkAnnotation* link, DocCatalog* catalog) const {
    LinkAction* action = link->action();
    ByteString* target = nullptr;
    switch (action ? action->actionKind() : ActionKind::Unknown) {
    case ActionKind::GoTo:
        return targetInDocument(static_cast<const LinkGoTo*>(action), catalog);
    case ActionKind::GoToR:
        target = targetInOtherFile(static_cast<const LinkGoToR*>(action));
        break;
    case ActionKind::Launch:
        target = fileTarget(static_cast<const LinkLaunch*>(action)->fileName());
        break;
    case ActionKind::URI:
        target = static_cast<const LinkURI*>(action)->uri()->copy();
        break;
    case ActionKind::Unknown:
        return new ByteString();
    }
    if (!isSafeLinkTarget(target))
        target->clear();
    return target;
}

// The page's place among this run's page documents: its own document in the
// complex layout, its heading's anchor in the single document otherwise. A
// destination whose page is not one of the document's gives an empty target,
// as an unknown name does.
ByteString* HtmlOutputDev::targetInDocument(const LinkGoTo* action, DocCatalog* catalog) const {
    LinkDestination* named = nullptr;
    const LinkDestination* dest = action->destination();
    if (!dest && action->destinationName() && catalog)
        dest = named = catalog->namedDestination(action->destinationName());
    int page = 0;
    if (dest && dest->isValid() && !dest->pageByRef())
        page = dest->pageNumber();
    else if (dest && dest->isValid() && catalog)
        page = catalog->pageNumberOfRef(dest->pageRef().num, dest->pageRef().gen);
    delete named;
    if (page < 1)
        return new ByteString();
    ByteString* target =
        PageDocument::nameFor(baseFileName, page, settings.complexLayout, framesWanted());
    if (!settings.complexLayout)
        appendPageAnchor(target, page);
    return target;
}

// Only a page given by number can be found in another file; with "-p" the
// target then names the converted file and the page's anchor in it.
ByteString* HtmlOutputDev::targetInOtherFile(const LinkGoToR* action) const {
    const ByteString* fileName = action->fileName();
    const LinkDestination* dest = action->destination();
    if (!dest || !settings.pdfLinksToHtml)
        return fileName ? fileName->copy() : new ByteString();
    int page = dest->pageByRef() ? 1 : dest->pageNumber();
    ByteString* target = fileTarget(fileName);
    appendPageAnchor(target, page);
    return target;
}

// The file name, with "-p" a final ".pdf" or ".PDF" turned into ".html".
ByteString* HtmlOutputDev::fileTarget(const ByteString* fileName) {
    ByteString* target = fileName ? fileName->copy() : new ByteString();
    int n = target->getLength();
    if (settings.pdfLinksToHtml && n >= 4 &&
        (memcmp(target->cString() + n - 4, ".pdf", 4) == 0 ||
         memcmp(target->cString() + n - 4, ".PDF", 4) == 0))
        target->erase(n - 4, 4)->append(".html");
    return target;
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
