/*
 * Builds a path segment by segment. A moveTo is only remembered; the first lineTo or curveTo after
 * it creates the subpath, and later segments extend the last subpath in the list. Points sit in
 * three parallel arrays that grow together, so one count and one capacity serve all three.
 */
#include "content/PathShape.h"

#include "base/Memory.h"

#include <cstring>

namespace {

// Both point arrays and the subpath list grow in steps of this many slots.
const int growthStep = 16;

template <class T> T* grownArray(T* p, int newCapacity) {
    return static_cast<T*>(checkedRealloc(p, static_cast<size_t>(newCapacity) * sizeof(T)));
}

} // namespace

SubpathPoints::SubpathPoints(double x, double y) {
    appendPoint(x, y, false);
}

SubpathPoints::~SubpathPoints() {
    checkedFree(xs);
    checkedFree(ys);
    checkedFree(curveFlags);
}

SubpathPoints* SubpathPoints::copy() const {
    // The private constructor makes an empty object with no first point, so the arrays must be
    // filled here before anyone else sees it.
    SubpathPoints* other = new SubpathPoints();
    other->capacity = capacity;
    other->count = count;
    other->xs = grownArray<double>(nullptr, capacity);
    other->ys = grownArray<double>(nullptr, capacity);
    other->curveFlags = grownArray<bool>(nullptr, capacity);
    memcpy(other->xs, xs, count * sizeof(double));
    memcpy(other->ys, ys, count * sizeof(double));
    memcpy(other->curveFlags, curveFlags, count * sizeof(bool));
    return other;
}

void SubpathPoints::appendPoint(double x, double y, bool curve) {
    if (count == capacity) {
        capacity += growthStep;
        xs = grownArray(xs, capacity);
        ys = grownArray(ys, capacity);
        curveFlags = grownArray(curveFlags, capacity);
    }
    xs[count] = x;
    ys[count] = y;
    curveFlags[count] = curve;
    ++count;
}

void SubpathPoints::lineTo(double x, double y) {
    appendPoint(x, y, false);
}

void SubpathPoints::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    // Three entries are stored per curve, flagged true, true, false; the start point is whatever
    // entry precedes them.
    appendPoint(x1, y1, true);
    appendPoint(x2, y2, true);
    appendPoint(x3, y3, false);
}

void SubpathPoints::close() {
    // Comparison is exact, so (0,0) (4,0) (4,3) gains a fourth point (0,0), and closing again adds
    // nothing. Reading the last point relies on count being at least 1.
    if (xs[count - 1] != xs[0] || ys[count - 1] != ys[0])
        appendPoint(xs[0], ys[0], false);
}

PathShape::PathShape() = default;

PathShape::~PathShape() {
    for (int i = 0; i < count; ++i)
        delete subpaths[i];
    checkedFree(subpaths);
}

PathShape* PathShape::copy() const {
    PathShape* other = new PathShape();
    other->movePending = movePending;
    other->firstX = firstX;
    other->firstY = firstY;
    other->capacity = capacity;
    other->count = count;
    other->subpaths = grownArray<SubpathPoints*>(nullptr, capacity);
    for (int i = 0; i < count; ++i)
        other->subpaths[i] = subpaths[i]->copy();
    return other;
}

void PathShape::moveTo(double x, double y) {
    // A second moveTo before any segment simply replaces the first, leaving no one-point subpath
    // behind.
    movePending = true;
    firstX = x;
    firstY = y;
}

void PathShape::startPendingSubpath() {
    if (!movePending)
        return;
    if (count == capacity) {
        capacity += growthStep;
        subpaths = grownArray(subpaths, capacity);
    }
    subpaths[count++] = new SubpathPoints(firstX, firstY);
    // Clearing the flag makes the next segment extend this subpath instead of starting another at
    // the same point.
    movePending = false;
}

void PathShape::lineTo(double x, double y) {
    startPendingSubpath();
    if (count > 0)
        subpaths[count - 1]->lineTo(x, y);
}

void PathShape::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    startPendingSubpath();
    if (count > 0)
        subpaths[count - 1]->curveTo(x1, y1, x2, y2, x3, y3);
}

void PathShape::close() {
    if (count > 0)
        subpaths[count - 1]->close();
}
