// The record of one image that the HTML device extracted to a file: the name
// by which the page refers to the file (without directory) and the image's
// box in device units, x and y its top-left corner. The page writer turns it
// into an img element through imageTag. A record owns its copy of the name;
// copies copy it. The scale from device units to HTML pixels is set once
// for the run, when the device is made.
#pragma once

class ByteString;

class Image {
public:
    Image();
    Image(const ByteString* fileName, int width, int height, int x, int y);
    Image(const Image& other);
    Image& operator=(const Image& other);
    ~Image();

    int getX() const { return x; }
    int getY() const { return y; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const ByteString* getFileName() const { return fileName; }

    // "<img width=W height=H src=\"name\">" with the scaled sizes less one;
    // the caller deletes the result.
    ByteString* imageTag() const;

    static void setImageScale(double s) { scale = s; }

private:
    static double scale;

    ByteString* fileName;
    int x;
    int y;
    int width;
    int height;
};
