/*
 * Finds a box's link by a linear scan; an empty list gives none.
 */
#include "html/PageLinks.h"

int PageLinks::findLink(double xmin, double ymin, double xmax, double ymax) const {
    for (int i = 0; i < size(); ++i) {
        if ((*this)[i].contains(xmin, ymin, xmax, ymax))
            return i;
    }
    return none;
}
