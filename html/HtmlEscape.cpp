#include "html/HtmlEscape.h"

#include "base/ByteString.h"

namespace {

ByteString* escaped(const ByteString* text, bool inAttribute) {
    ByteString* html = new ByteString();
    for (int i = 0; i < text->getLength(); ++i) {
        char c = text->byteAt(i);
        if (c == '&')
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

ByteString* escapedAttributeValue(const ByteString* text) {
    return escaped(text, true);
}
