// The page documents: their names and the pieces written when a page begins
// and when the run ends. In the simple layout all pages of the run share one
// document, headed once at the first page of the run, with an anchored
// heading per page; in the complex layout every page has a document of its
// own, named with the page number, whose style sheet and body PageText
// writes. The device opens and closes the documents.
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
};
