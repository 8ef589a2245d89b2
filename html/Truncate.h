// Turning device measures into the ints that the HTML carries. The page's
// numbers come from the document and may be anything a double can hold, so
// the fraction is dropped towards zero and the result is held inside the int
// range (a value that is not a number gives 0) instead of overflowing.
#pragma once

#include <climits>

inline int truncatedInt(double v) {
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// A device measure as HTML pixels: v * scale + 0.5 with the fraction dropped.
inline int pixelPosition(double v, double scale) {
    return truncatedInt(v * scale + 0.5);
}
