#include "html/TextColor.h"

#include "base/ByteString.h"
#include "html/StatusStream.h"
#include "html/Truncate.h"

#include <cstdio>

namespace {
// A component scaled to 0..255 with the fraction dropped; -1 when the result
// lies outside that range (or is not a number at all).
int scaledComponent(double v) {
    double scaled = v * 255;
    if (!(scaled > -1 && scaled < 256))
        return -1;
    return truncatedInt(scaled);
}

void appendHexByte(ByteString* s, int v) {
    static const char digits[] = "0123456789abcdef";
    s->append(digits[v / 16]);
    s->append(digits[v % 16]);
}
} // namespace

TextColor::TextColor(double r, double g, double b)
    : red(scaledComponent(r)), green(scaledComponent(g)), blue(scaledComponent(b)) {
    if (red < 0 || red > 255 || blue < 0 || blue > 255 || green < 0 || green > 255) {
        fputs("Error : Bad color \n", StatusStream::get());
        red = green = blue = 0;
    }
}

ByteString* TextColor::toHex() const {
    ByteString* s = new ByteString("#");
    appendHexByte(s, red);
    appendHexByte(s, green);
    appendHexByte(s, blue);
    return s;
}
