// The frame document and the page index of the frame layout. The frame
// document splits the window into a narrow left frame "links" showing the
// index and a right frame "rechts" showing the pages; the index holds one
// anchor per converted page, targeting "rechts". Both refer to the page
// documents by their bare file names (fileName is the output base without
// its directory), so that they find them in their own directory.
//
// These functions only write; the device opens and closes the files.
#pragma once

class ByteString;
class HtmlFile;

class FrameSet {
public:
    static void writeFrameDocument(HtmlFile* out, const ByteString* fileName, bool complexLayout);
    static void writeIndexBeginning(HtmlFile* out);
    // The index line of page n, written when the page begins.
    static void writeIndexEntry(HtmlFile* out, const ByteString* fileName, int n,
                                bool complexLayout);
    // The line break written when a page is finished.
    static void writeIndexPageEnd(HtmlFile* out);
    static void writeIndexEnd(HtmlFile* out);
};
