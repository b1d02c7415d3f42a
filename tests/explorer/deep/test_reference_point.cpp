// The reference point of deep pictures: the simplest dyadic number of an
// interval, and a point that a zoom into the view keeps as long as it lies in
// the new view's middle, so that the orbit can be reused.
#include <gtest/gtest.h>

#include "explorer/deep/reference_point.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/support/deep_views.h"

namespace {

// Fraction bits of a dyadic number (0 for integers, negative for multiples of
// 2, 4, ...).
int fractionBits(const DeepReal &value) {
    if (value == 0)
        return -100000;
    int k = -8;
    while (ldexp(value, k) != trunc(ldexp(value, k)))
        ++k;
    return k;
}

bool holdsMultiple(const DeepReal &low, const DeepReal &high, int k) {
    return ceil(ldexp(low, k)) <= floor(ldexp(high, k));
}

struct DyadicCase {
    const char *low;
    const char *high;
    const char *expected;
};

TEST(SimplestDyadic, FewestFractionBitsInTheInterval) {
    const DyadicCase cases[] = {
        {"0.3", "0.7", "0.5"},      {"0.6", "0.7", "0.625"},  {"-0.7", "-0.6", "-0.625"},
        {"-1", "1", "0"},           {"0", "0.001", "0"},      {"1.1", "1.9", "1.5"},
        {"3", "3", "3"},            {"5", "6", "6"},          {"2.5", "7", "4"},
        {"-2", "-1.3", "-2"},       {"0.2", "0.2001", "0.2000732421875"},
        {"0.75", "0.8", "0.75"},    {"0.7", "0.75", "0.75"},
    };
    for (const DyadicCase &c : cases)
        EXPECT_EQ(simplestDyadic(DeepReal(c.low), DeepReal(c.high)), DeepReal(c.expected)) << c.low << ".." << c.high;
}

TEST(SimplestDyadic, DeepIntervalsGetTheirOneSimplestPoint) {
    for (const char *width : {"1e-30", "1e-100", "1e-1000"}) {
        const DeepReal low = seahorseX();
        const DeepReal high = low + DeepReal(width);
        const DeepReal point = simplestDyadic(low, high);
        EXPECT_GE(point, low) << width;
        EXPECT_LE(point, high) << width;
        // No coarser multiple fits: the point is the only one of its level.
        const int bits = fractionBits(point);
        EXPECT_FALSE(holdsMultiple(low, high, bits - 1)) << width;
        EXPECT_EQ(ceil(ldexp(low, bits)), floor(ldexp(high, bits))) << width;
    }
}

TEST(ReferencePoint, LiesInTheViewsMiddleAndNeedsTheGridsBits) {
    for (const char *width : {"1e-12", "1e-40", "1e-300"}) {
        const PreciseRegion region = squareAround(seahorseX(), seahorseY(), DeepReal(width));
        const ReferencePoint point = chooseReferencePoint(region);
        const DeepReal margin = DeepReal(width) / 8;
        EXPECT_GE(point.x, region.xMin + margin) << width;
        EXPECT_LE(point.x, region.xMax - margin) << width;
        EXPECT_GE(point.y, region.yMin + margin) << width;
        EXPECT_LE(point.y, region.yMax - margin) << width;
        EXPECT_EQ(point.bits, gridBits(region) + 64) << width;
    }
}

// A zoom into the view keeps the point while it lies in the new view's
// middle, wherever the new view's centre is; a view that leaves it out gets
// another one.
TEST(ReferencePoint, ZoomsThatHoldThePointKeepIt) {
    const PreciseRegion region = squareAround(seahorseX(), seahorseY(), DeepReal("1e-30"));
    const ReferencePoint point = chooseReferencePoint(region);
    const DeepReal width("1e-30");
    struct Zoom {
        double dx, dy; // the new centre from the point, in new widths
        double factor;  // old width / new width
        bool keeps;
    };
    const Zoom zooms[] = {
        {0.0, 0.0, 4, true},     {0.3, -0.2, 4, true},  {-0.37, 0.37, 16, true},
        {0.0, 0.0, 1e6, true},   {0.45, 0.0, 4, false}, {0.0, -0.6, 4, false},
    };
    for (const Zoom &z : zooms) {
        const DeepReal newWidth = width / DeepReal(z.factor);
        const PreciseRegion inner =
            squareAround(point.x - DeepReal(z.dx) * newWidth, point.y - DeepReal(z.dy) * newWidth, newWidth);
        const ReferencePoint kept = chooseReferencePoint(inner);
        EXPECT_EQ(kept.x == point.x && kept.y == point.y, z.keeps) << z.dx << "," << z.dy << " x" << z.factor;
    }
}

} // namespace
