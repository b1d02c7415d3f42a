// LinearMap: its defaults, the factor computed on set, and mapping in the fixed
// order (v - srcMin) * factor + dstMin, which keeps the source minimum exact.
#include "explorer/view/linear_map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LinearMap, FreshMapIsIdentityOnTheUnitInterval) {
    LinearMap map;
    EXPECT_EQ(map.srcMin, 0.0);
    EXPECT_EQ(map.srcMax, 1.0);
    EXPECT_EQ(map.dstMin, 0.0);
    EXPECT_EQ(map.dstMax, 1.0);
    EXPECT_EQ(map.factor, 1.0);
    EXPECT_EQ(map(0.375), 0.375);
}

TEST(LinearMap, SetStoresBoundsAndFactor) {
    LinearMap map;
    map.set(250, 0, -1.25, 1.25);
    EXPECT_EQ(map.srcMin, 250.0);
    EXPECT_EQ(map.srcMax, 0.0);
    EXPECT_EQ(map.dstMin, -1.25);
    EXPECT_EQ(map.dstMax, 1.25);
    EXPECT_EQ(map.factor, -0.01);
    EXPECT_EQ(map(250), -1.25);
    EXPECT_EQ(map(125), 0.0);
    EXPECT_EQ(map(0), 1.25);
}

TEST(LinearMap, SourceMinimumMapsExactlyOntoTargetMinimum) {
    // A map written as v * factor + offset would round here; the fixed order cannot.
    const double bounds[][4] = {{0.1, 0.7, -1.9, 0.3}, {1e16, 1e16 + 6, 0.1, 0.2}, {-3.3, 17.1, 1e-9, 5e-9}};
    for (const auto &b : bounds) {
        LinearMap map;
        map.set(b[0], b[1], b[2], b[3]);
        EXPECT_EQ(map(b[0]), b[2]);
        EXPECT_NEAR(map(b[1]), b[3], std::fabs(b[3]) * 1e-12 + 1e-15);
    }
}

TEST(LinearMap, EmptySourceGivesInfiniteFactor) {
    LinearMap map;
    map.set(0, 0, -2.0, 0.5);
    EXPECT_TRUE(std::isinf(map.factor));
}

} // namespace
