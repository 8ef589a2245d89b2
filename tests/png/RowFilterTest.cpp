#include "png/RowFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Each filter by hand over two rows of two-byte pixels: the first row has
// zeros above it, the second row the first.
TEST(RowFilterTest, EachFilterOnTheSecondRow) {
    const Bytes first = {10, 20, 30, 40, 50, 60};
    const Bytes second = {11, 25, 200, 45, 0, 70};
    struct Case {
        RowFilter::Type type;
        Bytes expected;
    } cases[] = {
        {RowFilter::none, {0, 11, 25, 200, 45, 0, 70}},
        {RowFilter::sub, {1, 11, 25, 189, 20, 56, 25}},
        {RowFilter::up, {2, 1, 5, 170, 5, 206, 10}},
        // (left + above) / 2: 5, 10, then (11 + 30) / 2 = 20, (25 + 40) / 2 = 32, (200 + 50) / 2 =
        // 125, (45 + 60) / 2 = 52.
        {RowFilter::average, {3, 6, 15, 180, 13, 131, 18}},
        // Paeth: above for the first pixel (left and above-left are zero), then per byte.
        {RowFilter::paeth, {4, 1, 5, 170, 5, 56, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        RowFilter filter(6, 2);
        Bytes out(7);
        filter.filterRowWith(RowFilter::none, first.data(), out.data());
        filter.filterRowWith(c.type, second.data(), out.data());
        EXPECT_EQ(out, c.expected);
    }
}

TEST(RowFilterTest, PaethPredictor) {
    struct Case {
        int left, above, aboveLeft, expected;
    } cases[] = {
        {10, 20, 10, 20},   // the estimate equals above
        {20, 10, 10, 20},   // equals left
        {10, 10, 10, 10},   // a tie goes to left
        {50, 60, 100, 50},  // estimate 10: left is nearest
        {100, 60, 50, 100}, // estimate 110: left
        {60, 100, 90, 60},  // estimate 70: left at 10, above-left at 20
        {0, 6, 2, 6},       // estimate 4: above and above-left at 2, above first
        {0, 255, 128, 128}, // estimate 127: above-left at 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowFilter::paethPredictor(c.left, c.above, c.aboveLeft), c.expected)
            << c.left << " " << c.above << " " << c.aboveLeft;
}

// The rule takes the filter whose bytes, read as signed, sum to the least
// magnitude, and the lower type on a tie.
TEST(RowFilterTest, MinimumSumChoosesTheFilter) {
    struct Case {
        const char* name;
        Bytes above;
        Bytes row;
        int expectedType;
    } cases[] = {
        {"all zero: None on the tie", {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"a ramp: Sub", {0, 0, 0, 0}, {100, 101, 102, 103}, 1},
        {"same as above: Up", {90, 7, 200, 31}, {90, 7, 200, 31}, 2},
        {"small signed bytes beat large ones: None", {0, 0, 0, 0}, {1, 255, 1, 255}, 0},
        {"a gradient both ways: Up before Paeth on the tie", {10, 20, 30, 40}, {20, 30, 40, 50}, 2},
        {"a step: Paeth", {50, 50, 50, 50}, {50, 100, 100, 100}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowFilter filter(4, 1);
        Bytes out(5);
        filter.filterRowWith(RowFilter::none, c.above.data(), out.data());
        filter.filterRow(c.row.data(), out.data());
        EXPECT_EQ(out[0], c.expectedType);
        Bytes again(5);
        RowFilter check(4, 1);
        check.filterRowWith(RowFilter::none, c.above.data(), again.data());
        check.filterRowWith(RowFilter::Type(c.expectedType), c.row.data(), again.data());
        EXPECT_EQ(out, again);
    }
}

} // namespace
