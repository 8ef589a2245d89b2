/*
 * Writes the HTML of a frame document and, piece by piece, of the page index shown in its left
 * frame. An index is whole only when the beginning is written first, then an entry and a page end
 * for each page, then the end. The file names built here have to match those the pages are saved
 * under.
 */
#include "html/FrameSet.h"

#include "html/HtmlFile.h"

void FrameSet::writeFrameDocument(HtmlFile* out, const ByteString* fileName, bool complexLayout) {
    out->write("<html>\n<head>\n<title>\n</title>\n<frameset border=3 frameborder=");
    out->write("\"yes\"");
    out->write(" framespacing=2 cols=");
    out->write("\" 130,* \">");
    out->write("\n<frame name=\"links\" src=\"");
    out->write(fileName);
    out->write("_ind.html");
    out->write("\" target=\"rechts\">\n<frame name=\"rechts\"\n src=\"");
    out->write(fileName);
    out->write(complexLayout ? "-1.html" : "s.html");
    out->write("\">\n</frameset>\n</html>\n");
}

void FrameSet::writeIndexBeginning(HtmlFile* out) {
    const char* beginning =
        "<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#A0A0A0 vlink=blue link=blue>";
    out->write(beginning);
}

void FrameSet::writeIndexEntry(HtmlFile* out, const ByteString* fileName, int n,
                               bool complexLayout) {
    out->write("<a href=\"");
    out->write(fileName);
    // With base doc, page 3 is doc-3.html in the complex layout, and otherwise docs.html#3, an
    // anchor in one shared file.
    if (complexLayout) {
        out->write("-");
        out->writeNumber(n);
        out->write(".html\"");
    } else {
        out->write("s.html#");
        out->writeNumber(n);
        out->write("\"");
    }
    out->write(" target=\"rechts\" >Page ");
    out->writeNumber(n);
    out->write("</a>\n");
}

void FrameSet::writeIndexPageEnd(HtmlFile* out) {
    out->write("<BR>");
}

void FrameSet::writeIndexEnd(HtmlFile* out) {
    out->write("</body></html>\n");
}
