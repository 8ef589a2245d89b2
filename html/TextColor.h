// The colour of a text fragment as HTML shows it: three components 0 to 255.
// Built from the fill colour of the graphics state (three doubles nominally 0
// to 1); a component that falls outside 0 to 255 makes the whole colour
// black, with the note "Error : Bad color \n" on the status stream (it is not
// an error report, so the quiet setting does not silence it).
#pragma once

class ByteString;

class TextColor {
public:
    TextColor() : red(0), green(0), blue(0) {}
    TextColor(double r, double g, double b);

    bool operator==(const TextColor& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const TextColor& other) const { return !(*this == other); }

    int getRed() const { return red; }
    int getGreen() const { return green; }
    int getBlue() const { return blue; }

    // "#" and two lower-case hexadecimal digits per component; a new string
    // for the caller.
    ByteString* toHex() const;

private:
    int red;
    int green;
    int blue;
};
