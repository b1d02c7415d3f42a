// The minibrot key's function on a view: the framed view whose centre's orbit
// returns to 0 with the minibrot's period, and a view left as it was when
// there is nothing to find.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "explorer/minibrot/minibrot_zoom.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

namespace {

TEST(MinibrotZoom, FramesTheNearestMinibrotAndRaisesTheLimit) {
    MandelbrotView view;
    view.updateMapping(400, 300);
    ASSERT_TRUE(view.setRegion(-1.8, -1.72, -0.03, 0.03));
    const MinibrotZoom zoom = zoomToMinibrot(view);
    ASSERT_TRUE(zoom.changed) << zoom.note;
    EXPECT_EQ(zoom.note, "Minibrot: period 3, size 1.90e-02");
    EXPECT_FALSE(view.preciseRegion);
    EXPECT_NEAR(view.yMax - view.yMin, 4 * 0.019035, 1e-4);
    EXPECT_NEAR((view.xMax - view.xMin) / (view.yMax - view.yMin), 0.08 / 0.06, 1e-9);
    // The centre is the nucleus: its orbit returns to 0 after three steps.
    const std::complex<double> centre((view.xMin + view.xMax) / 2, (view.yMin + view.yMax) / 2);
    std::complex<double> z = 0;
    for (int n = 0; n < 3; ++n)
        z = z * z + centre;
    EXPECT_LT(std::abs(z), 1e-12);
    EXPECT_EQ(view.maxIterations, 128);
}

TEST(MinibrotZoom, LeavesTheViewAloneWhenNothingIsFound) {
    MandelbrotView view;
    view.updateMapping(400, 300);
    ASSERT_TRUE(view.setRegion(0.44, 0.46, 1.09, 1.11));
    view.setMaxIterations(500);
    const MinibrotZoom zoom = zoomToMinibrot(view);
    EXPECT_FALSE(zoom.changed);
    EXPECT_EQ(zoom.note, "Minibrot: no minibrot: the whole view escapes");
    EXPECT_EQ(view.xMin, 0.44);
    EXPECT_EQ(view.yMax, 1.11);
    EXPECT_EQ(view.maxIterations, 500);
}

TEST(MinibrotZoom, DeepViewsGoDeepAndAStoppedSearchChangesNothing) {
    MandelbrotView view;
    view.updateMapping(400, 400);
    ASSERT_TRUE(view.setRegion(-0.7441434, -0.7431434, 0.1313283, 0.1323283));
    MandelbrotView stopped = view;
    const MinibrotZoom none = zoomToMinibrot(stopped, 4.0, [] { return true; });
    EXPECT_FALSE(none.changed);
    EXPECT_EQ(stopped.xMin, view.xMin);
    // Framed at a hundred-thousandth of its size, the period-39 copy is deeper than doubles.
    const MinibrotZoom zoom = zoomToMinibrot(view, 1e-5);
    ASSERT_TRUE(zoom.changed) << zoom.note;
    EXPECT_TRUE(view.preciseRegion);
    EXPECT_EQ(view.maxIterations, 390);
}

// Pressed again on the framed minibrot, the key descends: each press frames a
// deeper minibrot of higher period, centred on its nucleus.
TEST(MinibrotZoom, RepeatedPressesDescendInSteps) {
    MandelbrotView view;
    view.updateMapping(400, 300);
    ASSERT_TRUE(view.setRegion(-1.8, -1.72, -0.03, 0.03));
    ASSERT_TRUE(zoomToMinibrot(view).changed);
    double side = view.yMax - view.yMin;
    int period = 3;
    for (int press = 2; press <= 3; ++press) {
        SCOPED_TRACE(press);
        const MinibrotZoom zoom = zoomToMinibrot(view);
        ASSERT_TRUE(zoom.changed) << zoom.note;
        const int found = std::stoi(zoom.note.substr(std::string("Minibrot: period ").size()));
        EXPECT_GT(found, period);
        const PreciseRegion r = currentRegion(view);
        const double newSide = static_cast<double>(std::min<DeepReal>(r.xMax - r.xMin, r.yMax - r.yMin));
        EXPECT_LT(newSide, side / 4);
        // The centre is a nucleus of that period: z_p is far smaller than
        // anything in view after p steps, in 512-bit arithmetic.
        using Real = BinaryFloat<512>;
        const Real cx((r.xMin + r.xMax) / 2), cy((r.yMin + r.yMax) / 2);
        Real x = 0, y = 0;
        for (int n = 0; n < found; ++n) {
            const Real xy = x * y;
            x = x * x - y * y + cx;
            y = xy + xy + cy;
        }
        EXPECT_LT(static_cast<double>(sqrt(x * x + y * y)), 1e-10) << zoom.note;
        side = newSide;
        period = found;
    }
}

} // namespace
