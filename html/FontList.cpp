#include "html/FontList.h"

namespace {
void appendNumber(ByteString* s, int n) {
    ByteString* digits = ByteString::decimalText(n);
    s->append(digits);
    delete digits;
}

void appendOwned(ByteString* s, ByteString* piece) {
    s->append(piece);
    delete piece;
}
} // namespace

int FontList::addFont(const HtmlFont& font) {
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i].sameStyle(font))
            return i;
    fonts.push(font);
    return fonts.size() - 1;
}

ByteString* FontList::styleRule(int index) const {
    const HtmlFont& font = fonts[index];
    ByteString* rule = new ByteString(".ft");
    appendNumber(rule, index);
    rule->append("{font-size:");
    appendNumber(rule, font.getSize());
    rule->append("px;font-family:");
    appendOwned(rule, font.getFamily());
    rule->append(";color:");
    appendOwned(rule, font.getColour().toHex());
    rule->append(";}");
    return rule;
}

ByteString* FontList::wrapInStyle(int index, const ByteString* content) const {
    ByteString* span = new ByteString("<span class=\"ft");
    appendNumber(span, index);
    span->append("\">");
    span->append(content);
    span->append("</span>");
    return span;
}
