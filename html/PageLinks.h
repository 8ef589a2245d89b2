// The link areas of one page, in the order in which the document handed the
// links over. The first area that contains a box decides which anchor wraps
// it, so of two overlapping links the one added first wins.
//
// The page's PageText owns one PageLinks and replaces it at every page start;
// the list owns copies of the links appended to it.
#pragma once

#include "base/GVector.h"
#include "html/HtmlLink.h"

class PageLinks : public GVector<HtmlLink> {
public:
    static constexpr int none = -1;

    void appendLink(const HtmlLink& link) { push(link); }
    // The index of the first link that contains the box, or none.
    int findLink(double xmin, double ymin, double xmax, double ymax) const;
    const HtmlLink& linkAt(int i) const { return (*this)[i]; }
};
