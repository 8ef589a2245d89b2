/*
 * Tests whether a box falls in a link area and builds the anchor around its markup. Constructors
 * leave target non-null, so copying uses it unchecked.
 */
#include "html/HtmlLink.h"

#include "base/ByteString.h"
#include "html/HtmlEscape.h"

HtmlLink::HtmlLink() : xMin(0), yMin(0), xMax(0), yMax(0), target(new ByteString()) {}

HtmlLink::HtmlLink(double x1, double y1, double x2, double y2, const ByteString* t)
    : xMin(x1), yMin(y1), xMax(x2), yMax(y2), target(t ? t->copy() : new ByteString()) {}

HtmlLink::HtmlLink(const HtmlLink& other)
    : xMin(other.xMin), yMin(other.yMin), xMax(other.xMax), yMax(other.yMax),
      target(other.target->copy()) {}

HtmlLink& HtmlLink::operator=(const HtmlLink& other) {
    if (this == &other)
        return *this;
    xMin = other.xMin;
    yMin = other.yMin;
    xMax = other.xMax;
    yMax = other.yMax;
    // Without the self-check above, this would free the string copied next.
    delete target;
    target = other.target->copy();
    return *this;
}

HtmlLink::~HtmlLink() {
    delete target;
}

bool HtmlLink::contains(double xmin, double ymin, double xmax, double ymax) const {
    double ym = (ymin + ymax) / 2;
    // With yMin 10 and yMax 20, a middle of 10 is outside and 20 inside, so stacked areas sharing
    // an edge never both match.
    return yMin < ym && ym <= yMax && xmin < xMax && xmax > xMin;
}

ByteString* HtmlLink::wrap(ByteString* content) const {
    ByteString* href = escapedAttributeValue(target);
    ByteString* anchor = new ByteString("<a href=\"");
    // Only the target is escaped; content must already be markup.
    anchor->append(href)->append("\">")->append(content)->append("</a>");
    delete href;
    delete content;
    return anchor;
}
