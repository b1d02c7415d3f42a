// Zoom movie frames: where each frame's view lies between start and target,
// the arithmetic that makes them the same on every machine, and which frames
// a range or a share of a job array selects.
#include "explorer/apfel_render/frame_selection.h"
#include "explorer/apfel_render/movie_path.h"
#include "explorer/view/deep_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

MandelbrotView viewOf(double xMin, double xMax, double yMin, double yMax, int limit) {
    MandelbrotView view;
    view.setRegion(xMin, xMax, yMin, yMax);
    view.maxIterations = limit;
    return view;
}

TEST(MovieArithmetic, LogAndExpAgreeWithTheLibraryToAFewUlps) {
    for (const double x : {1e-300, 1e-12, 0.001, 0.3, 0.70710678, 0.999999, 1.0, 1.0000001, 2.0, 3.5, 1e7, 1e300}) {
        const double expected = std::log(x);
        EXPECT_NEAR(movieLog(x), expected, 4e-16 * std::fmax(1.0, std::fabs(expected))) << x;
    }
    EXPECT_EQ(movieLog(1.0), 0.0);
    for (const double x : {-700.0, -30.0, -1.0, -1e-9, 0.0, 0.5, 1.0, 20.0, 700.0}) {
        const double expected = std::exp(x);
        EXPECT_NEAR(movieExp(x), expected, 8e-16 * expected) << x;
    }
}

class MoviePathTest : public testing::Test {
protected:
    const MandelbrotView start = viewOf(-2.0, 0.5, -1.25, 1.25, 100);
    // Not centred on the start's centre, other aspect, deeper limit, other colours.
    MandelbrotView target = [] {
        MandelbrotView view = viewOf(-0.7436, -0.7426, 0.1314, 0.1320, 700);
        view.paletteIndex = 3;
        view.colorMode = 0;
        view.centerColor = 1;
        view.doGray = true;
        return view;
    }();
};

TEST_F(MoviePathTest, EndsAreTheViewsThemselves) {
    const MoviePath path(start, target, 9);
    const MandelbrotView first = path.frame(0), last = path.frame(8);
    EXPECT_EQ(first.xMin, start.xMin);
    EXPECT_EQ(first.yMax, start.yMax);
    EXPECT_EQ(first.maxIterations, 100);
    EXPECT_EQ(last.xMin, target.xMin);
    EXPECT_EQ(last.xMax, target.xMax);
    EXPECT_EQ(last.yMin, target.yMin);
    EXPECT_EQ(last.yMax, target.yMax);
    EXPECT_EQ(last.maxIterations, 700);
    // A single frame is the target.
    EXPECT_EQ(MoviePath(start, target, 1).frame(0).xMin, target.xMin);
}

TEST_F(MoviePathTest, ZoomFactorIsTheSameFromFrameToFrame) {
    const int frames = 25;
    const MoviePath path(start, target, frames);
    const double expectedX = std::pow((target.xMax - target.xMin) / 2.5, 1.0 / (frames - 1));
    const double expectedY = std::pow((target.yMax - target.yMin) / 2.5, 1.0 / (frames - 1));
    for (int k = 1; k < frames; ++k) {
        const MandelbrotView before = path.frame(k - 1), after = path.frame(k);
        EXPECT_NEAR((after.xMax - after.xMin) / (before.xMax - before.xMin), expectedX, 1e-9) << k;
        EXPECT_NEAR((after.yMax - after.yMin) / (before.yMax - before.yMin), expectedY, 1e-9) << k;
    }
}

TEST_F(MoviePathTest, ZoomsAboutOneFixedPoint) {
    // The point that keeps its place in the picture: left edge plus the same
    // share of the width in every frame.
    const double ratio = (target.xMax - target.xMin) / (start.xMax - start.xMin);
    const double fixedX = (target.xMin - ratio * start.xMin) / (1.0 - ratio);
    const double share = (fixedX - start.xMin) / (start.xMax - start.xMin);
    const MoviePath path(start, target, 13);
    for (int k = 0; k < 13; ++k) {
        const MandelbrotView frame = path.frame(k);
        EXPECT_NEAR((fixedX - frame.xMin) / (frame.xMax - frame.xMin), share, 1e-7) << k;
        // Colouring is the target's throughout.
        EXPECT_EQ(frame.paletteIndex, 3u);
        EXPECT_EQ(frame.colorMode, 0);
        EXPECT_EQ(frame.centerColor, 1u);
        EXPECT_TRUE(frame.doGray);
    }
}

TEST_F(MoviePathTest, LimitMovesEvenlyInWholeSteps) {
    const MoviePath path(start, target, 5); // 100 + 600 * k / 4
    const int expected[] = {100, 250, 400, 550, 700};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(path.frame(k).maxIterations, expected[k]) << k;
    const MoviePath down(target, start, 4); // 700 - 600 * k / 3
    EXPECT_EQ(down.frame(1).maxIterations, 500);
    const MoviePath halves(viewOf(-2, 0.5, -1.25, 1.25, 10), viewOf(-1, 0, -0.5, 0.5, 13), 3);
    EXPECT_EQ(halves.frame(1).maxIterations, 12); // 11.5 rounds up
}

TEST_F(MoviePathTest, SameRegionOnOneAxisMovesLinearly) {
    const MandelbrotView panned = viewOf(-1.5, 0.5, -1.25, 1.25, 100);
    const MoviePath path(viewOf(-2.0, 0.0, -1.25, 1.25, 100), panned, 5);
    EXPECT_DOUBLE_EQ(path.frame(2).xMin, -1.75);
    EXPECT_DOUBLE_EQ(path.frame(2).yMax, 1.25);
}

TEST_F(MoviePathTest, RefusesWhatCannotBeZoomed) {
    EXPECT_THROW(MoviePath(start, target, 0), std::invalid_argument);
    MandelbrotView reversed;
    reversed.xMin = 1.0;
    reversed.xMax = 0.5;
    EXPECT_THROW(MoviePath(start, reversed, 10), std::invalid_argument);
    EXPECT_THROW(MoviePath(start, target, 3).frame(3), std::out_of_range);
}

// The exact doubles of a frame between two double-regime views: the frames
// such a movie always had.
TEST_F(MoviePathTest, DoubleRegimeFramesKeepTheirExactBounds) {
    const MandelbrotView frame = MoviePath(start, target, 9).frame(3);
    EXPECT_FALSE(frame.preciseRegion);
    EXPECT_EQ(frame.xMin, -0x1.9eb0dae3d74cp-1);
    EXPECT_EQ(frame.xMax, -0x1.5a9ddcf073134p-1);
    EXPECT_EQ(frame.yMin, 0x1.230d44d1bde7p-4);
    EXPECT_EQ(frame.yMax, 0x1.725a70cf0a54p-3);
    EXPECT_EQ(frame.maxIterations, 325);
}

// A zoom from the double regime to a target 1e-60 wide: frames are computed
// in full precision, those above the threshold come out as double views.
class DeepMoviePath : public testing::Test {
protected:
    static MandelbrotView deepTarget() {
        MandelbrotView view;
        PreciseRegion region;
        region.xMin = DeepReal("-0.7436438870371587047521915061147740000000000000000000000000000");
        region.xMax = region.xMin + DeepReal("1.6e-60");
        region.yMin = DeepReal("0.1318259042053119704931320563851390000000000000000000000000000");
        region.yMax = region.yMin + DeepReal("0.9e-60");
        view.setMaxIterations(9000);
        EXPECT_TRUE(setPreciseRegion(view, region));
        return view;
    }

    const MandelbrotView start = viewOf(-0.76, -0.72, 0.12, 0.14, 200);
    const MandelbrotView target = deepTarget();
    static constexpr int kFrames = 31;
    const MoviePath path{start, target, kFrames};
};

TEST_F(DeepMoviePath, FramesLandExactlyOnTheZoomAboutTheFixedPoint) {
    ASSERT_TRUE(path.deep());
    const PreciseRegion from = currentRegion(start), to = currentRegion(target);
    // The fixed point's share of the width is the same at both ends.
    const DeepReal shareX = (path.fixedX() - from.xMin) / (from.xMax - from.xMin);
    const DeepReal shareY = (path.fixedY() - from.yMin) / (from.yMax - from.yMin);
    EXPECT_LT(abs((path.fixedX() - to.xMin) / (to.xMax - to.xMin) - shareX), DeepReal("1e-30"));
    bool sawDouble = false, sawDeep = false;
    PreciseRegion before = from;
    DeepReal firstDeepRatio = 0;
    for (int k = 0; k < kFrames; ++k) {
        const MandelbrotView frame = path.frame(k);
        const PreciseRegion region = currentRegion(frame);
        SCOPED_TRACE(k);
        (frame.preciseRegion ? sawDeep : sawDouble) = true;
        // Deep frames: where the fixed point sits in the frame, to a small
        // fraction of a pixel of a 4000 pixel wide picture, at every depth,
        // and the same zoom factor from frame to frame. (Double-regime frames
        // near the threshold hold their bounds only to a double's accuracy.)
        const bool deep = frame.preciseRegion && k > 0 && path.frame(k - 1).preciseRegion;
        if (deep) {
            EXPECT_LT(abs((path.fixedX() - region.xMin) / (region.xMax - region.xMin) - shareX), DeepReal("1e-9"));
            EXPECT_LT(abs((path.fixedY() - region.yMin) / (region.yMax - region.yMin) - shareY), DeepReal("1e-9"));
            const DeepReal ratio = (region.xMax - region.xMin) / (before.xMax - before.xMin);
            if (firstDeepRatio == 0)
                firstDeepRatio = ratio;
            EXPECT_LT(abs(ratio / firstDeepRatio - 1), DeepReal("1e-9"));
        }
        before = region;
    }
    EXPECT_TRUE(sawDouble);
    EXPECT_TRUE(sawDeep);
    // The ends are the views themselves, bit for bit.
    EXPECT_EQ(path.frame(0).xMin, start.xMin);
    EXPECT_FALSE(path.frame(0).preciseRegion);
    ASSERT_TRUE(path.frame(kFrames - 1).preciseRegion);
    EXPECT_EQ(path.frame(kFrames - 1).preciseRegion->xMin, target.preciseRegion->xMin);
    EXPECT_EQ(path.frame(kFrames - 1).preciseRegion->yMax, target.preciseRegion->yMax);
}

TEST_F(DeepMoviePath, AZoomOutAndAPanAreDeepToo) {
    const MoviePath out(target, start, 5);
    EXPECT_TRUE(out.frame(1).preciseRegion);
    EXPECT_EQ(out.frame(4).xMin, start.xMin);
    // Same width, other place: no fixed point; the frames move evenly.
    MandelbrotView panned = target;
    PreciseRegion moved = *target.preciseRegion;
    const DeepReal shift = moved.xMax - moved.xMin;
    moved.xMin += shift;
    moved.xMax += shift;
    ASSERT_TRUE(setPreciseRegion(panned, moved));
    const MoviePath pan(target, panned, 3);
    EXPECT_LT(abs(pan.frame(1).preciseRegion->xMin - (target.preciseRegion->xMin + shift / 2)), shift * 1e-12);
    EXPECT_EQ(pan.fixedX(), (moved.xMin + moved.xMax) / 2);
}

TEST(FrameSelections, SelectTheirFrames) {
    struct Case {
        std::string text;
        int frames;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"2-4", 10, {2, 3, 4}},       {"7", 10, {7}},       {"8-20", 10, {8, 9}},
        {"12-13", 10, {}},            {"share:0/3", 7, {0, 3, 6}}, {"share:2/3", 7, {2, 5}},
        {"share:4/5", 3, {}},         {"share:0/1", 3, {0, 1, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selectedFrames(parseFrameSelection(c.text), c.frames), c.expected) << c.text;
    EXPECT_EQ(selectedFrames(FrameSelection(), 3), (std::vector<int>{0, 1, 2}));
}

TEST(FrameSelections, SharesCoverEveryFrameOnce) {
    for (const int shares : {1, 2, 3, 7}) {
        std::multiset<int> seen;
        for (int k = 0; k < shares; ++k)
            for (const int frame : selectedFrames(parseFrameSelection("share:" + std::to_string(k) + "/" +
                                                                      std::to_string(shares)),
                                                  20))
                seen.insert(frame);
        ASSERT_EQ(seen.size(), 20u) << shares;
        for (int frame = 0; frame < 20; ++frame)
            EXPECT_EQ(seen.count(frame), 1u) << frame;
    }
}

TEST(FrameSelections, MalformedTextIsRefused) {
    for (const char *text : {"", "-", "3-", "-3", "5-2", "a-b", "1.5", "share:", "share:1", "share:3/3", "share:-1/3",
                             "share:0/0", "share:1/2x", " 1-2"}) {
        EXPECT_THROW(parseFrameSelection(text), std::invalid_argument) << text;
    }
}

} // namespace
