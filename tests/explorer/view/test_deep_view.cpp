// The two regimes of a view: where the deep regime begins, that every change
// of the region in the double regime is what it always was, that deep changes
// are exact in full precision, and that the picture stays the same across the
// threshold in both directions.
#include <gtest/gtest.h>

#include "explorer/view/deep_navigation.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/deep_parse.h"
#include "explorer/view/deep_text.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/picture/row.h"
#include "explorer/picture/color_context.h"
#include "explorer/view/view.h"
#include "support/deep_views.h"

#include <cmath>
#include <vector>

namespace {

MandelbrotView viewOf(const Region &region, int width, int height) {
    MandelbrotView view;
    view.updateMapping(width, height);
    EXPECT_TRUE(view.setRegion(region));
    return view;
}

TEST(DeepRegime, ThresholdIsTwoToTheMinus32OfTheCoordinates) {
    const double at = -0.75;
    const double span = std::ldexp(1.0, -kDeepSpanBits);
    EXPECT_FALSE(isDeepRegion(Region{at, at + span, 0.1, 0.1 + span}));
    EXPECT_TRUE(isDeepRegion(Region{at, at + span / 2, 0.1, 0.1 + span}));
    EXPECT_TRUE(isDeepRegion(Region{at, at + span, 0.1, 0.1 + span / 2}));
    // Coordinates beyond 1 raise the threshold with them.
    EXPECT_TRUE(isDeepRegion(Region{-1.9, -1.9 + span * 1.5, 0.0, 1.0}));
    EXPECT_FALSE(isDeepRegion(homeRegion));
    EXPECT_FALSE(isDeepRegion(Region{0.0, 0.0, 0.0, 1.0}));
}

// The double regime's handlers, spelt out as they always were.
TEST(DeepRegime, DoubleRegimeChangesAreTheDoublesOfOld) {
    MandelbrotView view = viewOf(Region{-0.8, -0.7, 0.05, 0.15}, 250, 250);
    const Region before = view.region();
    ASSERT_TRUE(zoomToRectangle(view, 10, 10, 110, 60));
    MandelbrotView old = viewOf(before, 250, 250);
    old.setRegion(old.xMap(10.0), old.xMap(110.0), old.yMap(60.0), old.yMap(10.0));
    EXPECT_EQ(view.region().xMin, old.xMin);
    EXPECT_EQ(view.region().xMax, old.xMax);
    EXPECT_EQ(view.region().yMin, old.yMin);
    EXPECT_EQ(view.region().yMax, old.yMax);
    EXPECT_FALSE(view.preciseRegion);

    ASSERT_TRUE(zoomOut(view));
    const double dx = (old.xMax - old.xMin) * 0.5, dy = (old.yMax - old.yMin) * 0.5;
    old.setRegion(old.xMin - dx, old.xMax + dx, old.yMin - dy, old.yMax + dy);
    EXPECT_EQ(view.region().xMin, old.xMin);
    EXPECT_EQ(view.region().yMax, old.yMax);

    ASSERT_TRUE(panRegion(view, PanKey::left, 8.0, false, true));
    const double px = (old.xMax - old.xMin) / 8.0;
    old.setRegion(old.xMin - px, old.xMax, old.yMin, old.yMax);
    EXPECT_EQ(view.region().xMin, old.xMin);
    EXPECT_EQ(view.region().xMax, old.xMax);
}

TEST(DeepRegime, TwentyZoomsByTenKeepTheExactRectangle) {
    // Each drag takes the middle tenth of a 1000 x 1000 picture, like a user
    // zooming into one point 20 times. Once deep, each new region is the
    // dragged rectangle of the one before to far below a pixel.
    MandelbrotView view;
    view.updateMapping(1000, 1000);
    ASSERT_TRUE(view.setRegion(Region{-0.75, -0.73, 0.12, 0.14}));
    int deepZooms = 0;
    for (int zoom = 0; zoom < 20; ++zoom) {
        const PreciseRegion before = currentRegion(view);
        ASSERT_TRUE(zoomToRectangle(view, 450, 450, 550, 550)) << zoom;
        if (!view.preciseRegion)
            continue;
        ++deepZooms;
        const DeepReal dx = (before.xMax - before.xMin) / 1000, dy = (before.yMax - before.yMin) / 1000;
        const DeepReal pixel = dx / 10;
        EXPECT_LT(abs(view.preciseRegion->xMin - (before.xMin + 450 * dx)), pixel * 1e-12) << zoom;
        EXPECT_LT(abs(view.preciseRegion->xMax - (before.xMin + 550 * dx)), pixel * 1e-12) << zoom;
        EXPECT_LT(abs(view.preciseRegion->yMin - (before.yMax - 550 * dy)), pixel * 1e-12) << zoom;
        EXPECT_LT(abs(view.preciseRegion->yMax - (before.yMax - 450 * dy)), pixel * 1e-12) << zoom;
    }
    EXPECT_GE(deepZooms, 10);
    ASSERT_TRUE(view.preciseRegion);
    const DeepReal width = view.preciseRegion->xMax - view.preciseRegion->xMin;
    EXPECT_LT(abs(width - DeepReal("2e-22")), DeepReal("2e-25")) << "the double zooms round a little";
    // Back out: the double regime returns, with doubles.
    int outs = 0;
    while (view.preciseRegion && outs < 200) {
        ASSERT_TRUE(zoomOut(view));
        ++outs;
    }
    EXPECT_FALSE(view.preciseRegion);
    EXPECT_GT(outs, 30);
    EXPECT_FALSE(isDeepRegion(view.region()));
}

TEST(DeepRegime, LimitKeysAndPanKeepTheDeepRegion) {
    MandelbrotView view;
    view.updateMapping(100, 100);
    ASSERT_TRUE(setPreciseRegion(view, squareAround(seahorseX(), seahorseY(), DeepReal("1e-300"))));
    const PreciseRegion before = *view.preciseRegion;
    ASSERT_TRUE(panRegion(view, PanKey::none, 8.0, false, false));
    EXPECT_EQ(view.preciseRegion->xMin, before.xMin);
    EXPECT_EQ(view.preciseRegion->yMax, before.yMax);
    // Within the grid's rounding, 64 bits below the region's size.
    const DeepReal close = (before.xMax - before.xMin) * DeepReal("1e-18");
    ASSERT_TRUE(panRegion(view, PanKey::right, 8.0, false, false));
    EXPECT_LT(abs(view.preciseRegion->xMin - (before.xMin + (before.xMax - before.xMin) / 8)), close);
    EXPECT_EQ(view.preciseRegion->yMin, before.yMin);
    // Shift keeps the lower edge: the region narrows.
    ASSERT_TRUE(panRegion(view, PanKey::down, 2.0, true, false));
    EXPECT_EQ(view.preciseRegion->yMin, before.yMin);
    EXPECT_LT(abs(view.preciseRegion->yMax - (before.yMax - (before.yMax - before.yMin) / 2)), close);
    // Home leaves the deep regime.
    view.home();
    EXPECT_FALSE(view.preciseRegion);
    EXPECT_EQ(view.xMin, homeRegion.xMin);
}

TEST(DeepRegime, TooDeepOrCollapsingCandidatesAreRefused) {
    MandelbrotView view;
    view.updateMapping(100, 100);
    ASSERT_TRUE(setPreciseRegion(view, squareAround(seahorseX(), seahorseY(), DeepReal("1e-4800"))));
    EXPECT_FALSE(setPreciseRegion(view, squareAround(seahorseX(), seahorseY(), DeepReal("1e-5000"))));
    EXPECT_FALSE(zoomToRectangle(view, 10, 10, 10, 20)); // zero width
    PreciseRegion reversed = squareAround(seahorseX(), seahorseY(), DeepReal("1e-30"));
    std::swap(reversed.xMin, reversed.xMax);
    EXPECT_FALSE(setPreciseRegion(view, reversed));
}

// Counts of a picture of the view, deep or not, as the renderers make them.
std::vector<int> countsOf(MandelbrotView view, int width, int height) {
    view.updateMapping(width, height);
    prepareDeepPicture(view);
    std::vector<int> counts(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        countRow(view, computeCount, row, width, &counts[static_cast<std::size_t>(row) * width]);
    return counts;
}

int equalCounts(const std::vector<int> &a, const std::vector<int> &b) {
    int equal = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        equal += a[i] == b[i];
    return equal;
}

TEST(DeepRegime, PictureIsContinuousAcrossTheThreshold) {
    // A region just wide enough for doubles, and the same region held deep:
    // the double kernel and the perturbation kernel agree on nearly every
    // pixel, and where they differ (chaotic pixels near the boundary) the
    // deep one agrees with direct iteration in high precision.
    const double span = std::ldexp(1.0, -kDeepSpanBits) * 1.02;
    const double x = -0.743643887037158, y = 0.131825904205312;
    const Region shallow{x, x + span, y, y + span};
    ASSERT_FALSE(isDeepRegion(shallow));
    MandelbrotView doubles = viewOf(shallow, 80, 60);
    doubles.setMaxIterations(3000);
    MandelbrotView deep = doubles;
    deep.preciseRegion = std::make_shared<PreciseRegion>(shallow);
    const std::vector<int> a = countsOf(doubles, 80, 60), b = countsOf(deep, 80, 60);
    EXPECT_GE(equalCounts(a, b) * 100, static_cast<int>(a.size()) * 90);
    const PreciseRegion exact(shallow);
    int differing = 0, deepRight = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const int column = static_cast<int>(i % 80), row = static_cast<int>(i / 80);
        const int direct = preciseEscapeTime(exact.xMin + column * (exact.xMax - exact.xMin) / 80,
                                             exact.yMax - row * (exact.yMax - exact.yMin) / 60, 3000, 192);
        ++differing;
        deepRight += b[i] == direct;
    }
    EXPECT_GE(deepRight * 10, differing * 9) << deepRight << " of " << differing;

    // Crossing by zooming in a little, and back out by zooming out.
    MandelbrotView moving = doubles;
    ASSERT_TRUE(zoomToRectangle(moving, 2, 2, 78, 58));
    EXPECT_TRUE(moving.preciseRegion) << "the zoom crossed the threshold";
    ASSERT_TRUE(zoomOut(moving));
    EXPECT_FALSE(moving.preciseRegion) << "twice the size is back in the double regime";
}

TEST(DeepText, OverlayDigitsTellTheEdgesApart) {
    const PreciseRegion region = squareAround(seahorseX(), seahorseY(), DeepReal("1e-40"));
    const DeepBoundTexts texts = overlayBoundTexts(region);
    EXPECT_NE(texts.xMin, texts.xMax);
    EXPECT_NE(texts.yMin, texts.yMax);
    // 40 digits reach the span, three more keep the edges apart.
    EXPECT_EQ(texts.xMin.size(), std::string("-0.").size() + 43);
    EXPECT_EQ(texts.xMin.rfind("-0.7436438870371587047521915061", 0), 0u) << texts.xMin;
    const DeepBoundTexts home = overlayBoundTexts(PreciseRegion(homeRegion));
    EXPECT_EQ(home.xMin, "-2.000000000000");
}

// Far below 1e-40 the digits that tell the edges apart would run off the
// picture: the texts stay short, keep the edges apart, and where scientific
// notation suffices (near 0) they still read back as the bound.
TEST(DeepText, OverlayBoundsFitAtAnyDepth) {
    const struct {
        const char *what;
        PreciseRegion region;
        bool readable; // not cut in the middle
    } cases[] = {
        {"1e-400 near 0", squareAround(DeepReal("-3e-401"), DeepReal("2e-401"), DeepReal("1e-400")), true},
        {"1e-4000 near 0", squareAround(DeepReal("1e-4001"), DeepReal(0), DeepReal("1e-4000")), true},
        {"1e-1000 at the seahorse", squareAround(seahorseX(), seahorseY(), DeepReal("1e-1000")), false},
        {"1e-60 on a wide axis", squareAround(DeepReal("-1.5"), DeepReal("1e-300"), DeepReal("1e-60")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DeepBoundTexts texts = overlayBoundTexts(c.region);
        for (const std::string *text : {&texts.xMin, &texts.xMax, &texts.yMin, &texts.yMax})
            EXPECT_LE(text->size(), kOverlayBoundLength) << *text;
        EXPECT_NE(texts.xMin, texts.xMax);
        EXPECT_NE(texts.yMin, texts.yMax);
        if (!c.readable) {
            EXPECT_NE(texts.xMin.find("..."), std::string::npos) << texts.xMin;
            continue;
        }
        const DeepReal span = c.region.xMax - c.region.xMin;
        EXPECT_LT(abs(DeepReal(texts.xMin) - c.region.xMin), span / 100) << texts.xMin;
        EXPECT_LT(abs(DeepReal(texts.yMax) - c.region.yMax), span / 100) << texts.yMax;
    }
}

TEST(DeepText, ExactTextReadsBackToTheSameGridValue) {
    const PreciseRegion region = squareAround(seahorseX(), seahorseY(), DeepReal("1e-300"));
    const int bits = gridBits(region);
    const DeepReal value = roundToGrid(region.xMin / 3, bits);
    const auto back = parseDeepReal(exactBoundText(value, bits));
    ASSERT_TRUE(back);
    EXPECT_EQ(roundToGrid(*back, bits), value);
    for (const char *bad : {"", "abc", "1.2.3", "--1", "nan", "inf", "0x10", "1e9999999", "1 "})
        EXPECT_FALSE(parseDeepReal(bad)) << bad;
    EXPECT_TRUE(parseDeepReal(" +.5"));
    EXPECT_TRUE(parseDeepReal("-1.25E-3"));
    // As the view file's number reader: an empty exponent is 0, and what
    // follows the exponent's digits is not looked at.
    EXPECT_EQ(parseDeepReal("1e"), DeepReal(1));
    EXPECT_EQ(parseDeepReal("-2.5e+0000001kg"), DeepReal(-25));
}

} // namespace
