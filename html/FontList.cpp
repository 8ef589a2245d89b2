/*
 * Gives each distinct style on a page one number and builds the CSS rule and the span that refer
 * to it. addFont looks a packed style key up in a map and appends a copy only when the key is new.
 * The map's indices stay right because entries are only appended.
 */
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

uint64_t FontList::styleKey(const HtmlFont& font) {
    const TextColor& c = font.getColour();
    uint64_t colour = static_cast<uint64_t>(c.getRed() & 0xff) << 16 |
                      static_cast<uint64_t>(c.getGreen() & 0xff) << 8 |
                      static_cast<uint64_t>(c.getBlue() & 0xff);
    // Size fills the bits from 32 up, family bits 24 to 31, colour the lowest 24: size 12, family
    // 4 and pure red give 0xC04FF0000.
    return static_cast<uint64_t>(static_cast<uint32_t>(font.getSize())) << 32 |
           static_cast<uint64_t>(font.getFamilyIndex() & 0xff) << 24 | colour;
}

int FontList::addFont(const HtmlFont& font) {
    auto found = indexOfStyle.find(styleKey(font));
    if (found != indexOfStyle.end())
        return found->second;
    fonts.push(font);
    // The push comes first, so size minus one is the new entry's index.
    indexOfStyle.emplace(styleKey(font), fonts.size() - 1);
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
