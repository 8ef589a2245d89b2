// A colour as the converter keeps it: three doubles for red, green and blue,
// nominally 0 to 1. Every colour of the graphics state is converted to this
// form when it is set; the colour spaces do the converting and hand the
// result here. Plain value, copied freely.
#pragma once

struct RgbColor {
    double r = 0;
    double g = 0;
    double b = 0;

    void setGray(double v) { r = g = b = v; }
    void setRgb(double red, double green, double blue) {
        r = red;
        g = green;
        b = blue;
    }
    // Subtractive mix with black added to every ink; a negative result
    // means no light at all. Nothing is clamped at the top.
    void setCmyk(double c, double m, double y, double k) {
        r = nonNegative(1 - (c + k));
        g = nonNegative(1 - (m + k));
        b = nonNegative(1 - (y + k));
    }

private:
    static double nonNegative(double v) { return v < 0 ? 0 : v; }
};
