// The HTML output device: the only concrete OutputDev. The content
// interpreter and the document's page loop drive it; it collects each page in
// a PageText (characters become text fragments) and, when the page is
// finished, writes it into the page document of the layout, adds the page to
// the index and prints a progress line.
//
// The driver creates one device per run with the output base B and destroys
// it after the last page. The constructor writes the frame document (B.html,
// or standard output for the base "-") and begins the index (B_ind.html) when
// frames are wanted, and opens the image log beside B; finishOutput (called
// by the destructor if nobody did before) ends the index and the single page
// document of the simple layouts. The device owns its files, its PageText and
// its copy of the base. Nothing is written to a page document before
// finishPage, so links handed over after the content still reach the page.
//
// Images are written to files of their own while the page runs: JPEG data
// as stored in every layout, masks as PBM and other images as PPM files in
// the complex layout only, each named after the base, the page's ordinal in
// the run and the image's number in the run (B-2_5.jpg), and recorded for
// the page's img elements; the PBM and PPM files are listed in the image
// log. With PNG images the masks and other images are PNG files instead, in
// every layout, under the name the page refers to, and the log lists none.
// An inline image's data is always read to its end (or skipped), so that
// the content goes on behind it.
// A link becomes an area in device units and an href: a page of this run's
// page documents for a destination in this document, the file name (with
// "-p" a .pdf name turned into .html, with the page as anchor) for another
// file, the URI as it is. A target from the document whose scheme could run
// or embed content in the reader's browser is written as an empty href.
#pragma once

#include "content/OutputDev.h"
#include "html/HtmlFile.h"

class ByteString;
class LinkGoTo;
class LinkGoToR;
class PageText;

class HtmlOutputDev : public OutputDev {
public:
    explicit HtmlOutputDev(const char* outputBase);
    ~HtmlOutputDev() override;

    bool usesTopDownCoordinates() override { return true; }
    bool wantsCharacterCalls() override { return true; }
    int deviceTag() override { return pageLoopFinishesTag; }

    void beginPage(int pageNumber, GraphicsState* state) override;
    void finishPage() override;
    void fontChanged(GraphicsState* state) override;
    void beginText(GraphicsState* state, ByteString* s) override;
    void endText(GraphicsState* state) override;
    void drawCharacter(GraphicsState* state, double x, double y, double dx, double dy,
                       unsigned char code) override;
    void drawCode(GraphicsState* state, double x, double y, double dx, double dy,
                  unsigned code) override;
    void drawMaskImage(GraphicsState* state, Stream* str, int width, int height, bool invert,
                       bool inlineImage) override;
    void drawColorImage(GraphicsState* state, Stream* str, int width, int height,
                        ImageColorMap* map, bool inlineImage) override;
    void addLink(LinkAnnotation* link, DocCatalog* catalog) override;

    virtual bool isReady() const { return ready; }

    // Ends the index and the single page document and closes every file; the
    // destructor does it when nobody did before. Call it before
    // hasWriteFailure to have the last writes counted.
    void finishOutput();
    // True when a page document could not be created, or an output file
    // could not be written completely (each reported when it happened).
    bool hasWriteFailure() const;

    const PageText* getPageText() const { return pageText; }

    // The href of the link: a new string for the caller, empty when the
    // destination is not found, the action is of another kind, or the
    // target is not safe.
    ByteString* resolveLinkTarget(LinkAnnotation* link, DocCatalog* catalog) const;

private:
    bool framesWanted() const;
    void openFrameDocuments();
    void openImageLog();
    void selectPageDocument(int pageNumber);
    void closeFile(HtmlFile* file, bool closeStandardOutput);
    bool extractImage(GraphicsState* state, Stream* str, int width, int height, ImageColorMap* map,
                      bool invert, bool inlineImage);
    ByteString* targetInDocument(const LinkGoTo* action, DocCatalog* catalog) const;
    ByteString* targetInOtherFile(const LinkGoToR* action) const;
    static ByteString* fileTarget(const ByteString* fileName);

    HtmlFile indexFile;
    HtmlFile pageFile;
    HtmlFile imageLog;
    PageText* pageText;
    // The current font names its glyphs by a letter and two hexadecimal
    // digits; travels with every fragment begun while it holds.
    bool hexGlyphNames;
    bool ready;
    bool writeFailure;
    int pageCounter;
    // Numbers the image files of the run, masks and colour images alike.
    int imageCounter;
    ByteString* basePath;
    ByteString* baseFileName;
};
