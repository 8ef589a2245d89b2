// The path under construction in a graphics state: a list of subpaths, each
// a run of points in user space, plus a pending moveto that has not started a
// subpath yet (a lone moveto gives a current point but nothing to paint).
// A PathShape owns its SubpathPoints; copy() duplicates all of them, so a
// saved graphics state never shares a path with the live one.
#pragma once

// One connected run of points. The two control points of a curve carry the
// curve flag; every other point is the end of a straight segment or of a
// curve. Never empty: it is created holding its first point.
class SubpathPoints {
public:
    SubpathPoints(double x, double y);
    ~SubpathPoints();

    SubpathPoints(const SubpathPoints&) = delete;
    SubpathPoints& operator=(const SubpathPoints&) = delete;

    SubpathPoints* copy() const;

    int getPointCount() const { return count; }
    double getX(int i) const { return xs[i]; }
    double getY(int i) const { return ys[i]; }
    bool isCurvePoint(int i) const { return curveFlags[i]; }
    double getLastX() const { return xs[count - 1]; }
    double getLastY() const { return ys[count - 1]; }

    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // Adds a line back to the first point unless the last point already is
    // exactly the first.
    void close();

private:
    SubpathPoints() = default;
    void appendPoint(double x, double y, bool curve);

    double* xs = nullptr;
    double* ys = nullptr;
    bool* curveFlags = nullptr;
    int count = 0;
    int capacity = 0;
};

class PathShape {
public:
    PathShape();
    ~PathShape();

    PathShape(const PathShape&) = delete;
    PathShape& operator=(const PathShape&) = delete;

    PathShape* copy() const;

    bool isMovePending() const { return movePending; }
    double getPendingX() const { return firstX; }
    double getPendingY() const { return firstY; }
    int getSubpathCount() const { return count; }
    SubpathPoints* getSubpath(int i) const { return subpaths[i]; }
    SubpathPoints* lastSubpath() const { return count > 0 ? subpaths[count - 1] : nullptr; }

    void moveTo(double x, double y);
    // Both start a subpath at the pending moveto first, if there is one.
    // Without a pending move and without subpaths they do nothing: the
    // interpreter only calls them when there is a current point.
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // Closes the last subpath; nothing without one.
    void close();

private:
    void startPendingSubpath();

    bool movePending = false;
    double firstX = 0;
    double firstY = 0;
    SubpathPoints** subpaths = nullptr;
    int count = 0;
    int capacity = 0;
};
