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

// The sizes are one pixel less than the scaled box: a 100-unit-wide image at
// scale 1.6 is 159 wide.
ByteString* Image::imageTag() const {
    ByteString* tag = new ByteString("<img width=");
    tag->appendDecimal(truncatedInt(width * scale + 0.5) - 1);
    tag->append(" height=");
    tag->appendDecimal(truncatedInt(height * scale + 0.5) - 1);
    tag->append(" src=\"");
    if (fileName)
        tag->append(fileName);
    tag->append("\">");
    return tag;
}
