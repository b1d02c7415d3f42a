// The window's deep pictures reuse reference orbits: a drag into the view
// round its reference point, a step back in history and a higher limit take
// the kept orbit (computed once), and every finished picture still equals
// the one counted in one go on a fresh orbit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/orbit_cache.h"
#include "explorer/deep/reference_point.h"
#include "explorer/view/deep_region.h"
#include "explorer/window/support/window_fixture.h"

namespace {

class OrbitReuseWindowTest : public ExplorerWindowTest {
protected:
    // Every count of the window's finished picture is the fresh picture's.
    void expectFreshCounts(const char *step)
    {
        window->finishDeepPicture();
        const auto fresh = buildDeepPicture(*window->preciseRegion, kWidth, kHeight, window->maxIterations);
        int differ = 0;
        for (int row = 0; row < kHeight; ++row) {
            int counts[kWidth];
            countDeepRow(*fresh, row, kWidth, counts);
            for (int column = 0; column < kWidth; ++column)
                differ += window->iterationCounts[row * kWidth + column] != counts[column];
        }
        EXPECT_EQ(differ, 0) << step;
    }

    void expectCounts(int computed, int reused, int extended, const char *step)
    {
        const OrbitCache::Counts counts = window->orbitCache->counts();
        EXPECT_EQ(counts.computed, computed) << step;
        EXPECT_EQ(counts.reused, reused) << step;
        EXPECT_EQ(counts.extended, extended) << step;
    }
};

TEST_F(OrbitReuseWindowTest, DragBackAndHigherLimitReuseTheOrbit)
{
    ASSERT_TRUE(setPreciseRegion(*window, squareAround(DeepReal("-0.743643887037158704752191506114774"),
                                                       DeepReal("0.131825904205311970493132056385139"),
                                                       DeepReal("1e-30"))));
    window->setMaxIterations(1500);
    window->renderWithComputing();
    expectFreshCounts("first");
    expectCounts(1, 0, 0, "first");

    // A drag of a quarter of the view round the reference point's pixel.
    const PreciseRegion before = *window->preciseRegion;
    const ReferencePoint point = chooseReferencePoint(before);
    const int px = static_cast<int>(std::lround(
        static_cast<double>((point.x - before.xMin) / (before.xMax - before.xMin) * kWidth)));
    const int py = static_cast<int>(std::lround(
        static_cast<double>((before.yMax - point.y) / (before.yMax - before.yMin) * kHeight)));
    leftDrag(px - 31, py - 31, px + 31, py + 31);
    ASSERT_NE(window->preciseRegion->xMin, before.xMin);
    expectFreshCounts("drag");
    expectCounts(1, 1, 0, "drag");

    window->goBack();
    ASSERT_EQ(window->preciseRegion->xMin, before.xMin);
    expectFreshCounts("back");
    expectCounts(1, 2, 0, "back");

    window->setMaxIterations(4000);
    window->renderWithComputing();
    expectFreshCounts("limit");
    expectCounts(1, 2, 1, "limit");
}

} // namespace
