/*
 * Builds document names and writes the fixed HTML around pages and placed pieces. The calls must
 * pair up: each start needs its matching end, and a placement needs the same cssPositions value in
 * both, or the tags will not match.
 */
#include "html/PageDocument.h"

#include "base/ByteString.h"
#include "html/HtmlFile.h"

ByteString* PageDocument::nameFor(const ByteString* basePath, int n, bool complexLayout,
                                  bool framesWanted) {
    // append changes the string it is called on, so the work is done on a copy and basePath stays
    // as it was.
    ByteString* name = basePath->copy();
    // The complex layout takes precedence: framesWanted has no effect on the name there.
    if (complexLayout) {
        ByteString* digits = ByteString::decimalText(n);
        name->append('-')->append(digits);
        delete digits;
    } else if (framesWanted) {
        name->append('s');
    }
    return name->append(".html");
}

void PageDocument::writePageStart(HtmlFile* out, int n, bool complexLayout, bool firstOfRun) {
    if (complexLayout || firstOfRun)
        out->write("<html>\n<head>\n<title></title>\n");
    // The head stays open here, because the style sheet still has to go into it before the body
    // begins.
    if (complexLayout)
        return;
    if (firstOfRun)
        out->write("</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n");
    out->write("<br>\n<a name=");
    out->writeNumber(n);
    out->write("><b>Page ");
    out->writeNumber(n);
    out->write("</b></a><br><br>");
}

// Not for the complex layout, where PageText::writePage closes each document itself.
void PageDocument::writeRunEnd(HtmlFile* out) {
    out->write("</body>\n</html>\n");
}

void PageDocument::writePlacementStart(HtmlFile* out, int top, int left, bool cssPositions) {
    out->write(cssPositions ? "<div style=\"position:absolute;top:" : "<layer top=");
    out->writeNumber(top);
    out->write(cssPositions ? "px;left:" : " left=");
    out->writeNumber(left);
    out->write(cssPositions ? "px\">" : ">");
}

void PageDocument::writePlacementEnd(HtmlFile* out, bool cssPositions) {
    out->write(cssPositions ? "</div>\n" : "</layer>\n");
}

void PageDocument::writePageBlockStart(HtmlFile* out, int width, int height) {
    out->write("<div style=\"position:relative;width:");
    out->writeNumber(width);
    out->write("px;height:");
    out->writeNumber(height);
    out->write("px\">\n");
}

void PageDocument::writePageBlockEnd(HtmlFile* out) {
    out->write("</div>\n");
}
