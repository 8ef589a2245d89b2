// Growing tables take steps while small and then grow by half each time, so
// that filling one a slot at a time costs linear time.
#include "base/Memory.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GrownCapacity, StepsWhileSmallThenByHalf) {
    std::vector<int> seen;
    for (int capacity = 0; seen.size() < 12; capacity = grownCapacity(capacity, 8))
        seen.push_back(capacity);
    EXPECT_EQ(seen, (std::vector<int>{0, 8, 16, 24, 32, 40, 48, 56, 64, 96, 144, 216}));
    int capacity = 0, growths = 0;
    while (capacity < 1000000) {
        capacity = grownCapacity(capacity, 8);
        ++growths;
    }
    EXPECT_LT(growths, 40);
}
