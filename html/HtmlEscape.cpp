/*
 * Copies text byte by byte into a new string, replacing what HTML would read as markup, with one
 * loop serving both content and attribute values.
 */
#include "html/HtmlEscape.h"

#include "base/ByteString.h"

namespace {

ByteString* escaped(const ByteString* text, bool inAttribute, const unsigned* wide = nullptr) {
    ByteString* html = new ByteString();
    for (int i = 0; i < text->getLength(); ++i) {
        char c = text->byteAt(i);
        // A wide entry wins over the byte beside it, which is then not written.
        if (wide && wide[i] != 0)
            appendCharacterReference(html, wide[i]);
        else if (c == '&')
            html->append("&amp;");
        else if (c == '<')
            html->append("&lt;");
        else if (c == '>')
            html->append("&gt;");
        else if (c == '"' && inAttribute)
            html->append("&quot;");
        else
            html->append(c);
    }
    return html;
}

} // namespace

ByteString* escapedHtmlText(const ByteString* text) {
    return escaped(text, false);
}

ByteString* escapedHtmlText(const ByteString* text, const unsigned* wide) {
    return escaped(text, false, wide);
}

void appendCharacterReference(ByteString* out, unsigned c) {
    static const char digits[] = "0123456789ABCDEF";
    char hex[8];
    int n = 0;
    // Digits come out lowest first, so they are buffered and written backwards: 0x20AC is stored
    // as C, A, 0, 2, and 0x41 is padded to 0041. Eight digits hold a 32-bit value and fill the
    // buffer.
    do {
        hex[n++] = digits[c & 0xf];
        c >>= 4;
    } while ((c != 0 || n < 4) && n < 8);
    out->append("&#x");
    while (n > 0)
        out->append(hex[--n]);
    out->append(';');
}

ByteString* escapedAttributeValue(const ByteString* text) {
    return escaped(text, true);
}
