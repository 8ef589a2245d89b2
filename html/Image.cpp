#include "html/Image.h"

#include "base/ByteString.h"
#include "html/Truncate.h"

double Image::scale = 1.6;

Image::Image() : fileName(nullptr), x(0), y(0), width(0), height(0) {}

Image::Image(const ByteString* name, int w, int h, int xPos, int yPos)
    : fileName(name ? name->copy() : nullptr), x(xPos), y(yPos), width(w), height(h) {}

Image::Image(const Image& other)
    : fileName(other.fileName ? other.fileName->copy() : nullptr), x(other.x), y(other.y),
      width(other.width), height(other.height) {}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        ByteString* name = other.fileName ? other.fileName->copy() : nullptr;
        delete fileName;
        fileName = name;
        x = other.x;
        y = other.y;
        width = other.width;
        height = other.height;
    }
    return *this;
}

Image::~Image() {
    delete fileName;
}

namespace {
// One pixel less than the scaled measure: a 100-unit-wide image at scale 1.6
// is 159 wide. An image drawn smaller than a pixel is 0, not -1: a browser
// drops a negative size and shows the picture at its own, possibly huge,
// size instead.
int tagSize(int measure, double scale) {
    int size = truncatedInt(measure * scale + 0.5) - 1;
    return size > 0 ? size : 0;
}
} // namespace

ByteString* Image::imageTag() const {
    ByteString* tag = new ByteString("<img width=");
    tag->appendDecimal(tagSize(width, scale));
    tag->append(" height=");
    tag->appendDecimal(tagSize(height, scale));
    tag->append(" src=\"");
    if (fileName)
        tag->append(fileName);
    tag->append("\">");
    return tag;
}
