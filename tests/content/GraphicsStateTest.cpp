/*
 * Checks how a graphics state turns a page box, resolution and rotation into a device matrix, and
 * how it then tracks text position, colour, dash and path. Each test builds its own objects,
 * drives them through setters and path calls, and reads the result back. The save and dash tests
 * put states on the heap, because saving links them into a stack whose top owns those below.
 * Matrices are listed as a, b, c, d, e, f, meaning x' = a*x + c*y + e and y' = b*x + d*y + f.
 */
#include "content/GraphicsState.h"
#include "base/Memory.h"
#include "content/ColorSpaceInfo.h"

#include <gtest/gtest.h>

namespace {

// Allows a difference of a few units in the last place, since the entries come from floating-point
// products. The array reference accepts a braced list in the call, but a list shorter than six is
// filled up with zeros instead of being rejected.
void expectMatrix(const double* m, const double (&want)[6], const char* name) {
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(m[i], want[i]) << name << " entry " << i;
}

} // namespace

// The box runs from (10, 20) to (110, 200), so it is 100 by 180 and a forgotten offset shows up.
// At 0 degrees top-down, x' = x - 10 and y' = 200 - y, which sends the lower left corner to (0,
// 180). Quarter turns swap width and height.
TEST(GraphicsState, PageMatrixPerRotation) {
    struct Row {
        const char* name;
        int dpi;
        int rotate;
        bool topDown;
        double ctm[6];
        double width, height;
    } rows[] = {
        {"0 top-down", 72, 0, true, {1, 0, 0, -1, -10, 200}, 100, 180},
        {"0 bottom-up", 72, 0, false, {1, 0, 0, 1, -10, -20}, 100, 180},
        {"90 top-down", 72, 90, true, {0, 1, 1, 0, -20, -10}, 180, 100},
        {"90 bottom-up", 72, 90, false, {0, -1, 1, 0, -20, 110}, 180, 100},
        {"180 top-down", 72, 180, true, {-1, 0, 0, 1, 110, -20}, 100, 180},
        {"180 bottom-up", 72, 180, false, {-1, 0, 0, -1, 110, 200}, 100, 180},
        {"270 top-down", 72, 270, true, {0, -1, -1, 0, 200, 110}, 180, 100},
        {"270 bottom-up", 72, 270, false, {0, 1, -1, 0, 200, -10}, 180, 100},
        {"45 acts as 0", 72, 45, true, {1, 0, 0, -1, -10, 200}, 100, 180},
        {"144 dpi doubles", 144, 0, true, {2, 0, 0, -2, -20, 400}, 200, 360},
    };
    for (const Row& row : rows) {
        GraphicsState state(row.dpi, 10, 20, 110, 200, row.rotate, row.topDown);
        expectMatrix(state.getCTM(), row.ctm, row.name);
        EXPECT_EQ(state.getPageWidth(), row.width) << row.name;
        EXPECT_EQ(state.getPageHeight(), row.height) << row.name;
    }
}

TEST(GraphicsState, LetterPageTopEdgeMapsToZero) {
    GraphicsState state(72, 0, 0, 612, 792, 0, true);
    expectMatrix(state.getCTM(), {1, 0, 0, -1, 0, 792}, "letter");
    double x, y;
    // The page's upper edge lands on device row 0: y' = 792 - 792.
    state.mapPoint(0, 792, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(state.getPageWidth(), 612);
    EXPECT_EQ(state.getPageHeight(), 792);

    // The scale is dpi / 72, here 2, so 612 by 792 becomes 1224 by 1584.
    GraphicsState doubled(144, 0, 0, 612, 792, 0, true);
    EXPECT_EQ(doubled.getPageWidth(), 1224);
    EXPECT_EQ(doubled.getPageHeight(), 1584);
}

// The size is truncated: 100.9 gives 100, where rounding would give 101.
TEST(GraphicsState, PageSizeDropsTheFraction) {
    GraphicsState state(72, 0, 0, 100.9, 50.5, 0, true);
    EXPECT_EQ(state.getPageWidth(), 100);
    EXPECT_EQ(state.getPageHeight(), 50);
}

TEST(GraphicsState, InitialValues) {
    GraphicsState state(72, 0, 0, 612, 792, 0, true);
    EXPECT_EQ(state.getFillColorSpace()->model(), ColorSpaceInfo::grayModel);
    EXPECT_EQ(state.getStrokeColorSpace()->componentCount(), 1);
    EXPECT_EQ(state.getFillColor()->r, 0);
    EXPECT_EQ(state.getLineWidth(), 1);
    EXPECT_EQ(state.getMiterLimit(), 10);
    EXPECT_EQ(state.getHorizontalScaling(), 1);
    EXPECT_EQ(state.getFont(), nullptr);
    EXPECT_EQ(state.getFontSize(), 0);
    // The text matrix starts as the identity even though the page matrix flips y.
    expectMatrix(state.getTextMatrix(), {1, 0, 0, 1, 0, 0}, "text matrix");
    EXPECT_FALSE(state.hasCurrentPoint());
    EXPECT_FALSE(state.hasSaved());
}

TEST(GraphicsState, Transformations) {
    GraphicsState state(72, 0, 0, 100, 100, 0, false);
    state.concatenateMatrix(2, 0, 0, 3, 10, 20);
    expectMatrix(state.getCTM(), {2, 0, 0, 3, 10, 20}, "after cm");
    // The new matrix multiplies from the left, so it acts on a point before the older one does: e
    // = 5*2 + 10 = 20. In the opposite order e would be -15.
    state.concatenateMatrix(0, 1, -1, 0, 5, 0);
    // [0 1 -1 0 5 0] x [2 0 0 3 10 20]
    expectMatrix(state.getCTM(), {0, 3, -2, 0, 20, 20}, "after rotation");

    double x, y;
    // x = 0*1 - 2*1 + 20 = 18 and y = 3*1 + 0*1 + 20 = 23. mapVector leaves out the offsets e and
    // f, hence -2 and 3 for the same input.
    state.mapPoint(1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 18);
    EXPECT_DOUBLE_EQ(y, 23);
    state.mapVector(1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, -2);
    EXPECT_DOUBLE_EQ(y, 3);

    state.setTextMatrix(2, 0, 0, 4, 7, 8);
    // Text mapping stops in user space: x = 2 + 7 = 9 and y = 4 + 8 = 12, with no part played by
    // the CTM set above.
    state.mapTextPoint(1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 9);
    EXPECT_DOUBLE_EQ(y, 12);
    state.mapTextVector(1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 4);
}

TEST(GraphicsState, DeviceFontSize) {
    GraphicsState state(144, 0, 0, 100, 100, 0, true);
    state.setFont(nullptr, 10);
    state.setTextMatrix(1, 0, 0, 1.5, 0, 0);
    // text y axis 15 long, CTM scale 2
    EXPECT_DOUBLE_EQ(state.deviceFontSize(), 30);
    // The size follows the length of the text y axis, not its d entry alone: (3, 4) has length 5,
    // and 5 * 10 * 2 = 100. Using d would give 80.
    state.setTextMatrix(1, 0, 3, 4, 0, 0);
    EXPECT_DOUBLE_EQ(state.deviceFontSize(), 100);
}

TEST(GraphicsState, TextMoves) {
    GraphicsState state(72, 0, 0, 100, 100, 0, true);
    state.setTextMatrix(2, 0, 0, 2, 100, 200);
    // The line offset stays in text space, while the current point goes through the text matrix:
    // 2*3 + 100 = 106 and 2*4 + 200 = 208.
    state.moveTextLine(3, 4);
    EXPECT_EQ(state.getLineX(), 3);
    EXPECT_EQ(state.getLineY(), 4);
    EXPECT_DOUBLE_EQ(state.getCurX(), 106);
    EXPECT_DOUBLE_EQ(state.getCurY(), 208);
    // An advance is mapped as a vector, so 5 moves x by 10 and the offset 100 is not added again.
    // The line offset keeps its value.
    state.advanceText(5);
    EXPECT_DOUBLE_EQ(state.getCurX(), 116);
    state.advanceText(1, 1);
    EXPECT_DOUBLE_EQ(state.getCurX(), 118);
    EXPECT_DOUBLE_EQ(state.getCurY(), 210);
    EXPECT_EQ(state.getLineX(), 3);
}

TEST(GraphicsState, CmykConversion) {
    struct Row {
        const char* name;
        double c, m, y, k;
        double r, g, b;
    } rows[] = {
        {"black ink", 0, 0, 0, 1, 0, 0, 0},
        {"cyan and black", 0.5, 0, 0, 0.7, 0, 0.3, 0.3},
        {"paper", 0, 0, 0, 0, 1, 1, 1},
        {"magenta", 0, 1, 0, 0, 1, 0, 1},
        {"negative ink, no clamp at the top", -0.5, 0, 0, 0, 1.5, 1, 1},
    };
    for (const Row& row : rows) {
        RgbColor rgb;
        rgb.setCmyk(row.c, row.m, row.y, row.k);
        EXPECT_DOUBLE_EQ(rgb.r, row.r) << row.name;
        EXPECT_DOUBLE_EQ(rgb.g, row.g) << row.name;
        EXPECT_DOUBLE_EQ(rgb.b, row.b) << row.name;
    }
}

TEST(GraphicsState, SaveStackCopiesAndRestores) {
    // This state must come from new, because deleting the top of a saved stack also deletes the
    // states under it.
    GraphicsState* state = new GraphicsState(72, 0, 0, 100, 100, 0, true);
    state->setLineWidth(3);
    state->pathMoveTo(1, 2);
    state->pathLineTo(3, 4);
    GraphicsState* top = state->pushSaved();
    EXPECT_TRUE(top->hasSaved());
    EXPECT_EQ(top->getLineWidth(), 3);
    EXPECT_NE(top->getPath(), state->getPath());
    EXPECT_EQ(top->getPath()->getSubpathCount(), 1);
    // The copy needs its own path and colour space. If the path were shared, the pathClear on top
    // would empty the saved one as well.
    EXPECT_NE(top->getFillColorSpace(), state->getFillColorSpace());
    top->setLineWidth(7);
    top->pathClear();
    top->setFillColorSpace(new ColorSpaceInfo(ColorSpaceInfo::rgbModel));

    // Popping returns the original object, so the width 3, the subpath and the gray space are
    // those from before the push. Work continues on the returned pointer, not on top.
    GraphicsState* below = top->popSaved();
    EXPECT_EQ(below, state);
    EXPECT_EQ(below->getLineWidth(), 3);
    EXPECT_EQ(below->getPath()->getSubpathCount(), 1);
    EXPECT_EQ(below->getFillColorSpace()->model(), ColorSpaceInfo::grayModel);
    // Nothing saved: the same state comes back.
    EXPECT_EQ(below->popSaved(), below);
    // Deleting the top of a stack deletes the states below it.
    delete below->pushSaved()->pushSaved();
}

TEST(GraphicsState, DashIsOwnedAndCopied) {
    GraphicsState* state = new GraphicsState(72, 0, 0, 100, 100, 0, true);
    // The state takes over this buffer, so the test allocates it with checkedAlloc and does not
    // free it.
    double* dash = static_cast<double*>(checkedAlloc(2 * sizeof(double)));
    dash[0] = 3;
    dash[1] = 1;
    state->setLineDash(dash, 2, 0.5);
    GraphicsState* top = state->pushSaved();
    const double* copied;
    int count;
    double phase;
    top->getLineDash(&copied, &count, &phase);
    // Each state owns its dash array; one buffer shared by two states would be released twice.
    EXPECT_NE(copied, dash);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(copied[1], 1);
    EXPECT_EQ(phase, 0.5);
    top->setLineDash(nullptr, 0, 0);
    // Also deletes the state underneath, so there is no separate delete for it.
    delete top;
}

TEST(GraphicsState, PathsAndCurrentPoint) {
    GraphicsState state(72, 0, 0, 100, 100, 0, true);
    state.pathMoveTo(10, 20);
    EXPECT_TRUE(state.hasCurrentPoint());
    // A move only sets the current point; the subpath appears once a segment is drawn from it.
    EXPECT_FALSE(state.hasSubpaths());
    EXPECT_EQ(state.getCurX(), 10);

    state.pathLineTo(30, 20);
    state.pathCurveTo(1, 2, 3, 4, 5, 6);
    ASSERT_TRUE(state.hasSubpaths());
    SubpathPoints* sub = state.getPath()->getSubpath(0);
    // One point from the move, one from the line and three from the curve. Points 2 and 3 are the
    // curve's control points, and point 4 is its end.
    ASSERT_EQ(sub->getPointCount(), 5);
    EXPECT_EQ(sub->getX(0), 10);
    EXPECT_FALSE(sub->isCurvePoint(1));
    EXPECT_TRUE(sub->isCurvePoint(2));
    EXPECT_TRUE(sub->isCurvePoint(3));
    EXPECT_FALSE(sub->isCurvePoint(4));
    EXPECT_EQ(state.getCurX(), 5);
    EXPECT_EQ(state.getCurY(), 6);

    // Closing appends the start point (10, 20) as a sixth point and makes it the current point.
    state.pathClose();
    EXPECT_EQ(sub->getPointCount(), 6);
    EXPECT_EQ(state.getCurX(), 10);
    EXPECT_EQ(state.getCurY(), 20);
    // Already closed: no further point.
    state.pathClose();
    EXPECT_EQ(sub->getPointCount(), 6);

    state.pathClear();
    EXPECT_FALSE(state.hasCurrentPoint());
}

// Twenty subpaths of 1 + 40 points push both the subpath list and each point list beyond sixteen
// entries.
TEST(GraphicsState, SubpathsGrowPastSixteenPoints) {
    GraphicsState state(72, 0, 0, 100, 100, 0, true);
    for (int s = 0; s < 20; ++s) {
        state.pathMoveTo(s, 0);
        for (int i = 1; i <= 40; ++i)
            state.pathLineTo(s, i);
    }
    ASSERT_EQ(state.getPath()->getSubpathCount(), 20);
    SubpathPoints* last = state.getPath()->getSubpath(19);
    EXPECT_EQ(last->getPointCount(), 41);
    EXPECT_EQ(last->getY(40), 40);
    // The copy belongs to the caller, which has to delete it.
    PathShape* copy = state.getPath()->copy();
    EXPECT_EQ(copy->getSubpath(19)->getY(40), 40);
    delete copy;
}

// The same array is read according to the current space: gray uses only 0.25, RGB takes green from
// the second entry, and CMYK reads all four, so red is 1 - (0.25 + 0) = 0.75.
TEST(GraphicsState, ColourThroughTheCurrentSpace) {
    GraphicsState state(72, 0, 0, 100, 100, 0, true);
    const double components[4] = {0.25, 0.5, 0.75, 0};
    state.setFillColor(components);
    EXPECT_EQ(state.getFillColor()->g, 0.25);
    state.setFillColorSpace(new ColorSpaceInfo(ColorSpaceInfo::rgbModel));
    state.setFillColor(components);
    EXPECT_EQ(state.getFillColor()->g, 0.5);
    state.setStrokeColorSpace(new ColorSpaceInfo(ColorSpaceInfo::cmykModel));
    state.setStrokeColor(components);
    EXPECT_DOUBLE_EQ(state.getStrokeColor()->r, 0.75);
    EXPECT_DOUBLE_EQ(state.getStrokeColor()->b, 0.25);
}
