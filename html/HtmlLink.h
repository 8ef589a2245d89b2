// One link area of a page as the HTML side keeps it: a box in device units
// (y growing downwards) and the href text of the anchor that wraps whatever
// the box contains. The target may be empty: a link whose destination could
// not be found, or whose target was not safe to write, still becomes an
// anchor, with an empty href.
//
// A link owns its target; copies copy it. HtmlLink is the element type of
// PageLinks, a GVector, hence the default constructor and the assignment.
#pragma once

class ByteString;

class HtmlLink {
public:
    HtmlLink();
    // target is copied; null gives an empty one.
    HtmlLink(double xMin, double yMin, double xMax, double yMax, const ByteString* target);
    HtmlLink(const HtmlLink& other);
    HtmlLink& operator=(const HtmlLink& other);
    ~HtmlLink();

    // True when the box's vertical middle lies in the area (top edge
    // excluded, bottom edge included) and the box overlaps the area
    // horizontally by more than a touching edge.
    bool contains(double xmin, double ymin, double xmax, double ymax) const;
    // The anchor "<a href="target">content</a>", with the target written as
    // an attribute value. Takes over content; a new string for the caller.
    ByteString* wrap(ByteString* content) const;

    const ByteString* getTarget() const { return target; }

    double xMin, yMin, xMax, yMax;

private:
    ByteString* target;
};
