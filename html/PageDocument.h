// The page documents: their names and the pieces written when a page begins
// and when the run ends. In the simple layout all pages of the run share one
// document, headed once at the first page of the run, with an anchored
// heading per page; in the complex layout every page has a document of its
// own, named with the page number, whose style sheet and body PageText
// writes. The device opens and closes the documents.
//
// A piece of the complex layout (a text fragment or an image) is placed in a
// layer at its pixel position. Layers are understood by no browser of today,
// so with CSS positions the piece is an absolutely positioned block instead,
// and the page's pieces sit inside one relatively positioned block of the
// page's size: the pieces keep their positions, and the page takes up its
// room in the flow of the document.
#pragma once

class ByteString;
class HtmlFile;

class PageDocument {
public:
    // The document name for page n: basePath + "-" + n + ".html" in the
    // complex layout, else basePath + "s.html" with frames, or basePath +
    // ".html" without. A new string for the caller.
    static ByteString* nameFor(const ByteString* basePath, int n, bool complexLayout,
                               bool framesWanted);
    // The head (every page in the complex layout, the first page of the run
    // otherwise) and, in the simple layout, the body's start at the first
    // page and the page's anchored heading.
    static void writePageStart(HtmlFile* out, int n, bool complexLayout, bool firstOfRun);
    // The end of the single document of the simple layout.
    static void writeRunEnd(HtmlFile* out);

    // The opening and the end of a piece placed at (top, left) in pixels.
    static void writePlacementStart(HtmlFile* out, int top, int left, bool cssPositions);
    static void writePlacementEnd(HtmlFile* out, bool cssPositions);
    // The block of a page of width x height pixels around its pieces (CSS
    // positions only).
    static void writePageBlockStart(HtmlFile* out, int width, int height);
    static void writePageBlockEnd(HtmlFile* out);
};
