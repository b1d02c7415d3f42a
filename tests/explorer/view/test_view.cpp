// MandelbrotView: initial parameters, region changes with their order test and
// clamp, the pixel maps, reset and home, and the mutators of the iteration limit
// and colour settings, which must never overflow or leave their tables.
#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Comparisons with NaN are false, so an order test written as min < max turns it away, while one
// written as "reject if min >= max" would let it through.
const double nan = std::numeric_limits<double>::quiet_NaN();

// The bounds are compared with no tolerance, so a region must be stored exactly as given or as
// clamped. EXPECT rather than ASSERT lets one run report each bound that differs.
void expectRegion(const MandelbrotView &view, Region expected) {
    EXPECT_EQ(view.xMin, expected.xMin);
    EXPECT_EQ(view.xMax, expected.xMax);
    EXPECT_EQ(view.yMin, expected.yMin);
    EXPECT_EQ(view.yMax, expected.yMax);
}

TEST(MandelbrotView, StartsWithTheInitialView) {
    MandelbrotView view;
    expectRegion(view, Region{-2.0, 0.5, -1.25, 1.25});
    EXPECT_EQ(view.maxIterations, 128);
    EXPECT_EQ(view.colorMode, 1);
    EXPECT_EQ(view.paletteIndex, 0u);
    EXPECT_EQ(view.centerColor, 0u);
    EXPECT_FALSE(view.doGray);
    EXPECT_TRUE(view.showInfo);
    // Until updateMapping runs there is no client size, so both maps are still the unit identity
    // and do not reflect the region above.
    EXPECT_EQ(view.xMap.factor, 1.0);
    EXPECT_EQ(view.yMap.factor, 1.0);
}

struct RegionCase {
    Region candidate;
    bool accepted;
    Region stored; // the region afterwards (the initial one when rejected)
};

class SetRegion : public testing::TestWithParam<RegionCase> {};

// The order test has to see the clamped bounds. {1, 2} in x is ordered as given, but 2 is cut to
// 0.5, which no longer lies above the lower bound. By contrast {0.25, 2} becomes {0.25, 0.5} and
// passes. The return value and the stored region are both checked, because a rejected candidate
// must leave all four bounds untouched.
TEST_P(SetRegion, ClampsThenTestsOrder) {
    const RegionCase &c = GetParam();
    MandelbrotView view;
    view.updateMapping(250, 250);
    EXPECT_EQ(view.setRegion(c.candidate), c.accepted);
    expectRegion(view, c.stored);
}

const Region initial = homeRegion;

// The rows for NaN also guard the clamp: if it replaced NaN with a home bound, {nan, 0, -1, 1}
// would turn into the valid {-2, 0, -1, 1} and be accepted. Infinities are different, as they are
// ordered and clamp like other values that are too large. Bounds equal to those of the home region
// count as inside.
INSTANTIATE_TEST_SUITE_P(
    Candidates, SetRegion,
    testing::Values(
        RegionCase{{-1, 0, -0.5, 0.5}, true, {-1, 0, -0.5, 0.5}},
        // Not strictly ordered: rejected.
        RegionCase{{-1, -1, -1, 1}, false, initial}, RegionCase{{-1, 0, 1, 1}, false, initial},
        RegionCase{{0, -1, -1, 1}, false, initial}, RegionCase{{-1, 0, 1, -1}, false, initial},
        // NaN fails the order test wherever it stands.
        RegionCase{{nan, 0, -1, 1}, false, initial}, RegionCase{{-1, nan, -1, 1}, false, initial},
        RegionCase{{-1, 0, nan, 1}, false, initial}, RegionCase{{-1, 0, -1, nan}, false, initial},
        // Each bound is clamped to the home region on its own.
        RegionCase{{-3, 0, -1, 1}, true, {-2, 0, -1, 1}},
        RegionCase{{-5, 5, -5, 5}, true, {-2, 0.5, -1.25, 1.25}},
        RegionCase{{-1.75, 0.5, -1.25, 1.25}, true, {-1.75, 0.5, -1.25, 1.25}},
        RegionCase{{-INFINITY, INFINITY, -INFINITY, INFINITY}, true, {-2, 0.5, -1.25, 1.25}},
        // Wholly beyond one side of the home region: ordered as given, but
        // the clamp would reverse it or leave nothing, so it is rejected.
        RegionCase{{1, 2, -1, 1}, false, initial}, RegionCase{{-4, -3, -1, 1}, false, initial},
        RegionCase{{-1, 0, 2, 3}, false, initial}, RegionCase{{-1, 0, -3, -2}, false, initial},
        // Touching the home region along an edge leaves no width or height.
        RegionCase{{0.5, 1, -1, 1}, false, initial}, RegionCase{{-3, -2, -1, 1}, false, initial},
        RegionCase{{-1, 0, 1.25, 2}, false, initial},
        // Overlapping it by a sliver is still a region.
        RegionCase{{0.25, 2, 1, 3}, true, {0.25, 0.5, 1, 1.25}}));

// The copy holds the map for the home region: dstMin -2 and factor 2.5 / 250 = 0.01. Had the empty
// region reached the map, both would now be 0.
TEST(MandelbrotViewMapping, RejectedRegionLeavesTheMapsAlone) {
    MandelbrotView view;
    view.updateMapping(250, 250);
    LinearMap before = view.xMap;
    EXPECT_FALSE(view.setRegion(0, 0, 0, 0));
    EXPECT_EQ(view.xMap.dstMin, before.dstMin);
    EXPECT_EQ(view.xMap.factor, before.factor);
}

// With 250 pixels over 2.5 units a step is 0.01, so column 100 gives 100 * 0.01 - 2 = -1. Rows
// count downwards while y grows upwards, hence row 0 stands for yMax and the y factor is negative.
TEST(MandelbrotViewMapping, PixelsStandForTheirTopLeftCorner) {
    MandelbrotView view;
    view.updateMapping(250, 250);
    EXPECT_EQ(view.xMap(0), -2.0);
    EXPECT_EQ(view.yMap(0), 1.25);
    EXPECT_EQ(view.xMap(100), -1.0);
    EXPECT_EQ(view.yMap(125), 0.0);
    // Just outside the picture: the right and bottom bounds.
    EXPECT_EQ(view.xMap(250), 0.5);
    EXPECT_EQ(view.yMap(250), -1.25);
    EXPECT_LT(view.yMap.factor, 0.0);
}

// setRegion rebuilds the maps itself, so the caller need not call updateMapping again. The square
// region is not fitted to the 400 by 200 client: a column is 1 / 400 = 0.0025 wide and a row 1 /
// 200 = 0.005 high, so pixel 200 is the middle in x but the lower bound in y.
TEST(MandelbrotViewMapping, RegionChangeRemapsWithTheLastClientSize) {
    MandelbrotView view;
    view.updateMapping(400, 200);
    ASSERT_TRUE(view.setRegion(-1, 0, -0.5, 0.5));
    EXPECT_EQ(view.mappingWidth(), 400);
    EXPECT_EQ(view.mappingHeight(), 200);
    EXPECT_EQ(view.xMap(0), -1.0);
    EXPECT_EQ(view.xMap(200), -0.5);
    EXPECT_EQ(view.yMap(0), 0.5);
    EXPECT_EQ(view.yMap(200), -0.5);
}

// Here the region is set before any client size is known. It must still be accepted, and the later
// updateMapping must pick it up: column 50 of 100 gives 50 * 0.01 - 1 = -0.5.
TEST(MandelbrotViewMapping, ResizeKeepsTheRegion) {
    MandelbrotView view;
    ASSERT_TRUE(view.setRegion(-1, 0, -0.5, 0.5));
    view.updateMapping(100, 50);
    expectRegion(view, Region{-1, 0, -0.5, 0.5});
    EXPECT_EQ(view.xMap(50), -0.5);
    EXPECT_EQ(view.yMap(25), 0.0);
}

// A size of 0 divides the region's extent by zero, which gives an infinite factor instead of a
// trap. Mapping the source minimum would then compute 0 * infinity, which is NaN, so a map is of
// use only with a positive size. Negative sizes are stored as 0.
TEST(MandelbrotViewMapping, EmptyOrNegativeSizeGivesNoUsableMap) {
    MandelbrotView view;
    view.updateMapping(0, 0);
    EXPECT_TRUE(std::isinf(view.xMap.factor));
    EXPECT_TRUE(std::isinf(view.yMap.factor));
    view.updateMapping(-5, -1);
    EXPECT_EQ(view.mappingWidth(), 0);
    EXPECT_EQ(view.mappingHeight(), 0);
}

// Gives each setting that the reset and home tests look at a value other than its default, so that
// a restored field can be told from one that was never touched. A new setting should be changed
// here too, or those tests cannot notice it.
MandelbrotView changedView() {
    MandelbrotView view;
    view.updateMapping(300, 200);
    view.setRegion(-1, 0, -0.5, 0.5);
    view.maxIterations = 1000;
    view.colorMode = 2;
    view.paletteIndex = 7;
    view.centerColor = 9;
    view.doGray = true;
    view.showInfo = false;
    return view;
}

TEST(MandelbrotView, ResetRestoresEverythingButTheOverlaySwitch) {
    MandelbrotView view = changedView();
    view.reset();
    expectRegion(view, homeRegion);
    EXPECT_EQ(view.maxIterations, 128);
    EXPECT_EQ(view.colorMode, 1);
    EXPECT_EQ(view.paletteIndex, 0u);
    EXPECT_EQ(view.centerColor, 0u);
    EXPECT_FALSE(view.doGray);
    EXPECT_FALSE(view.showInfo);
    // The client size of 300 survives the reset and the maps are rebuilt from it: 300 * (2.5 /
    // 300) - 2 = 0.5.
    EXPECT_EQ(view.xMap(0), -2.0);
    EXPECT_EQ(view.xMap(300), 0.5);
}

TEST(MandelbrotView, HomeRestoresOnlyTheRegion) {
    MandelbrotView view = changedView();
    view.home();
    expectRegion(view, homeRegion);
    EXPECT_EQ(view.maxIterations, 1000);
    EXPECT_EQ(view.colorMode, 2);
    EXPECT_EQ(view.paletteIndex, 7u);
    EXPECT_EQ(view.centerColor, 9u);
    EXPECT_TRUE(view.doGray);
    // The map must follow the region home: row 200 of 200 is again the lower bound, not the -0.5
    // of the zoomed view.
    EXPECT_EQ(view.yMap(200), -1.25);
}

// In mode 0 the count is scaled by the limit: 255 * 43 / 128 = 85.6640625. Doubling both count and
// limit leaves the value the same. Both limits are powers of two, so the result is exact and
// EXPECT_EQ is enough.
TEST(MandelbrotView, ColorModeValueUsesLimitAndMode) {
    MandelbrotView view;
    view.colorMode = 0;
    EXPECT_EQ(view.colorModeValue(43), 85.6640625);
    view.maxIterations = 256;
    EXPECT_EQ(view.colorModeValue(86), 85.6640625);
}

// The argument is 64 bits wide and must be clamped before it is narrowed to int. Cut to 32 bits
// first, INT64_MAX would become -1 and end up as 0 instead of the cap. The lower bound here is 0,
// unlike the 3 at which the decreasing steps stop.
TEST(MandelbrotViewIterations, SetMaxIterationsKeepsTheRange) {
    const struct {
        std::int64_t value;
        int stored;
    } cases[] = {{128, 128},
                 {0, 0},
                 {-5, 0},
                 {INT_MIN, 0},
                 {kMaxIterationsCap, kMaxIterationsCap},
                 {kMaxIterationsCap + 1, kMaxIterationsCap},
                 {INT_MAX, kMaxIterationsCap},
                 {INT64_MAX, kMaxIterationsCap}};
    for (const auto &c : cases) {
        MandelbrotView view;
        view.setMaxIterations(c.value);
        EXPECT_EQ(view.maxIterations, c.stored) << c.value;
    }
}

struct IterationCase {
    int start;
    bool increase;
    IterationStep step;
    int expected;
};

class IterationKeys : public testing::TestWithParam<IterationCase> {};

TEST_P(IterationKeys, ChangeTheLimitWithinItsBounds) {
    const IterationCase &c = GetParam();
    MandelbrotView view;
    // Written directly, not through setMaxIterations, so that a case can start outside the
    // permitted range.
    view.maxIterations = c.start;
    if (c.increase)
        view.increaseIterations(c.step);
    else
        view.decreaseIterations(c.step);
    EXPECT_EQ(view.maxIterations, c.expected);
}

constexpr int cap = kMaxIterationsCap;
constexpr auto coarse = IterationStep::coarse;
constexpr auto fine = IterationStep::fine;
constexpr auto factor = IterationStep::factor;

// Fine steps by 1, coarse by 32, and factor doubles or halves with integer division, so 129 gives
// 64. Decreasing stops at 3: 20 - 32 = -12 and 5 / 2 = 2 both end there. Increasing has 0 as its
// floor, and doubling 0 stays at 0. The bounds apply after the step: INT_MAX halved still exceeds
// the cap and yields the cap, not half of it.
INSTANTIATE_TEST_SUITE_P(
    Steps, IterationKeys,
    testing::Values(IterationCase{128, true, fine, 129}, IterationCase{128, true, coarse, 160},
                    IterationCase{128, true, factor, 256}, IterationCase{20, false, coarse, 3},
                    IterationCase{128, false, coarse, 96}, IterationCase{128, false, fine, 127},
                    IterationCase{5, false, factor, 3}, IterationCase{129, false, factor, 64},
                    IterationCase{3, false, fine, 3},
                    // A tiny limit from a view file is raised, not lowered.
                    IterationCase{1, false, fine, 3}, IterationCase{0, true, factor, 0},
                    IterationCase{0, true, coarse, 32},
                    // The cap holds for every step.
                    IterationCase{cap, true, factor, cap}, IterationCase{cap, true, fine, cap},
                    IterationCase{cap - 1, true, coarse, cap}, IterationCase{cap / 2 + 1, true, factor, cap},
                    IterationCase{cap, false, fine, cap - 1},
                    // Values written directly past the bounds are pulled back, without overflow.
                    IterationCase{INT_MAX, true, factor, cap}, IterationCase{INT_MAX, true, coarse, cap},
                    IterationCase{INT_MAX, false, factor, cap}, IterationCase{INT_MIN, false, coarse, 3},
                    IterationCase{INT_MIN, true, factor, 0}));

// Forty doublings of 128 would reach 2^47, far beyond int. The checks inside the loop stop at the
// first step that passes the cap or wraps to zero or below, which the final value alone might
// hide.
TEST(MandelbrotViewIterations, RepeatedDoublingEndsExactlyAtTheCap) {
    MandelbrotView view;
    for (int i = 0; i < 40; ++i) {
        view.increaseIterations(IterationStep::factor);
        ASSERT_LE(view.maxIterations, kMaxIterationsCap);
        ASSERT_GT(view.maxIterations, 0);
    }
    EXPECT_EQ(view.maxIterations, kMaxIterationsCap);
}

// Pointers to members let one test body drive four mutators over two fields; name only serves the
// failure message.
struct CycleCase {
    const char *name;
    void (MandelbrotView::*change)();
    std::uint64_t MandelbrotView::*field;
    std::uint64_t start;
    std::uint64_t expected;
};

class ColorCycles : public testing::TestWithParam<CycleCase> {};

TEST_P(ColorCycles, WrapWithinTheTable) {
    const CycleCase &c = GetParam();
    MandelbrotView view;
    view.*c.field = c.start;
    (view.*c.change)();
    EXPECT_EQ(view.*c.field, c.expected) << c.name << " from " << c.start;
}

// Centre colours run from 0 to 14 and palettes from 0 to 12. The index must be reduced before it
// is stepped: UINT64_MAX + 1 wraps to 0, whereas UINT64_MAX % 15 + 1 is 1. Going back from 0
// cannot simply subtract either, since 0 - 1 wraps to UINT64_MAX, whose remainder by 13 is 2 and
// not 12.
INSTANTIATE_TEST_SUITE_P(
    Settings, ColorCycles,
    testing::Values(
        CycleCase{"nextCenterColor", &MandelbrotView::nextCenterColor, &MandelbrotView::centerColor, 0, 1},
        CycleCase{"nextCenterColor", &MandelbrotView::nextCenterColor, &MandelbrotView::centerColor, 14, 0},
        CycleCase{"previousCenterColor", &MandelbrotView::previousCenterColor, &MandelbrotView::centerColor, 0, 14},
        CycleCase{"previousCenterColor", &MandelbrotView::previousCenterColor, &MandelbrotView::centerColor, 9, 8},
        CycleCase{"nextPalette", &MandelbrotView::nextPalette, &MandelbrotView::paletteIndex, 11, 12},
        CycleCase{"nextPalette", &MandelbrotView::nextPalette, &MandelbrotView::paletteIndex, 12, 0},
        CycleCase{"previousPalette", &MandelbrotView::previousPalette, &MandelbrotView::paletteIndex, 0, 12},
        CycleCase{"previousPalette", &MandelbrotView::previousPalette, &MandelbrotView::paletteIndex, 5, 4},
        // Out-of-range values (say from a view file) come back into the table.
        CycleCase{"nextCenterColor", &MandelbrotView::nextCenterColor, &MandelbrotView::centerColor, UINT64_MAX,
                  UINT64_MAX % 15 + 1},
        CycleCase{"previousCenterColor", &MandelbrotView::previousCenterColor, &MandelbrotView::centerColor, 30, 14},
        CycleCase{"previousPalette", &MandelbrotView::previousPalette, &MandelbrotView::paletteIndex, 100, 8},
        CycleCase{"nextPalette", &MandelbrotView::nextPalette, &MandelbrotView::paletteIndex, UINT64_MAX,
                  (UINT64_MAX % 13 + 1) % 13}));

// The result is that of (mode + 1) % 3 without overflow at INT_MAX. The remainder takes the sign
// of the dividend, so -5 gives -4 % 3 = -1, still negative; one more call brings it to 0.
TEST(MandelbrotView, NextColorModeUsesTheSignedRemainder) {
    const struct {
        int start, expected;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}, {-5, -1}, {7, 2}, {INT_MAX, 2}, {INT_MIN, -1}};
    for (const auto &c : cases) {
        MandelbrotView view;
        view.colorMode = c.start;
        view.nextColorMode();
        EXPECT_EQ(view.colorMode, c.expected) << "from " << c.start;
    }
}

} // namespace
