// The explorer window in the deep regime: the mouse and keys keep the region
// in full precision, the renderer draws deep pictures with the perturbation
// kernel on its pool, files keep deep views, the overlay tells the edges apart
// and a reference orbit beyond memory ends in the "Not enough memory" box.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/deep_text.h"
#include "explorer/window/info_overlay.h"
#include "explorer/window/support/window_fixture.h"

namespace {

using DeepWindowTest = ExplorerWindowTest;

// A region 1e-31 wide in the seahorse valley, far below double precision.
PreciseRegion seahorseRegion()
{
    PreciseRegion region;
    region.xMin = DeepReal("-0.7436438870371587047521915061147");
    region.xMax = DeepReal("-0.7436438870371587047521915061146");
    region.yMin = DeepReal("0.1318259042053119704931320563851");
    region.yMax = DeepReal("0.1318259042053119704931320563852");
    return region;
}

TEST_F(DeepWindowTest, DragsInTheDeepRegimeKeepTheExactRectangle)
{
    // From the seahorse valley, so that the picture has detail all the way.
    ASSERT_TRUE(window->setRegion(-0.7436438870371588, -0.7436438870371587, 0.1318259042053119, 0.131825904205312));
    window->setMaxIterations(2000);
    for (int i = 0; i < 12; ++i) {
        const PreciseRegion before = currentRegion(*window);
        leftDrag(100, 100, 125, 125);
        ASSERT_TRUE(window->preciseRegion) << i;
        const DeepReal dx = (before.xMax - before.xMin) / kWidth, dy = (before.yMax - before.yMin) / kHeight;
        EXPECT_LT(abs(window->preciseRegion->xMin - (before.xMin + 100 * dx)), dx * 1e-12) << i;
        EXPECT_LT(abs(window->preciseRegion->xMax - (before.xMin + 125 * dx)), dx * 1e-12) << i;
        EXPECT_LT(abs(window->preciseRegion->yMax - (before.yMax - 100 * dy)), dy * 1e-12) << i;
    }
    // The window's picture is the perturbation kernel's, computed on its pool.
    window->finishDeepPicture();
    const auto deep = buildDeepPicture(*window->preciseRegion, kWidth, kHeight, window->maxIterations);
    int equal = 0;
    for (int row = 0; row < kHeight; row += 7)
        for (int column = 0; column < kWidth; column += 7)
            equal += window->iterationCounts[row * kWidth + column] ==
                     deepEscapeTime(*deep, deep->pixelOffset(column, row));
    EXPECT_EQ(equal, 36 * 36);
}

TEST_F(DeepWindowTest, ZoomOutPanHomeAndResetInTheDeepRegime)
{
    PreciseRegion start = seahorseRegion();
    ASSERT_TRUE(setPreciseRegion(*window, start));
    start = *window->preciseRegion; // as rounded to its grid
    window->renderWithComputing();

    click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 10, 10);
    ASSERT_TRUE(window->preciseRegion);
    const DeepReal span = start.xMax - start.xMin;
    // Within the grid's rounding, 64 bits below the region's size.
    const DeepReal close = span * DeepReal("1e-18");
    EXPECT_LT(abs(window->preciseRegion->xMin - (start.xMin - span / 2)), close);
    EXPECT_LT(abs(window->preciseRegion->yMax - (start.yMax + (start.yMax - start.yMin) / 2)), close);

    const PreciseRegion before = *window->preciseRegion;
    keyUpWith(VK_RIGHT);
    EXPECT_LT(abs(window->preciseRegion->xMin - (before.xMin + (before.xMax - before.xMin) / 8)), close);
    keyUpWith(VK_ADD, true); // the limit keys keep the deep region
    ASSERT_TRUE(window->preciseRegion);
    EXPECT_EQ(window->preciseRegion->yMin, before.yMin);

    character('r');
    EXPECT_FALSE(window->preciseRegion);
    expectBounds(*window, {homeRegion.xMin, homeRegion.xMax, homeRegion.yMin, homeRegion.yMax}, 0.0);
    ASSERT_TRUE(setPreciseRegion(*window, start));
    character('R');
    EXPECT_FALSE(window->preciseRegion);
}

TEST_F(DeepWindowTest, SaveAndLoadKeepTheDeepRegion)
{
    PreciseRegion start;
    start.xMin = DeepReal("-0.74364388703715870475219150611477");
    start.xMax = start.xMin + DeepReal("3e-300");
    start.yMin = DeepReal("0.13182590420531197049313205638513");
    start.yMax = start.yMin + DeepReal("2e-300");
    ASSERT_TRUE(setPreciseRegion(*window, start));
    start = *window->preciseRegion; // as rounded to its grid
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string file = std::string(folder) + "apfel-deep-window-test.Apfel";
    window->saveView(orvel::STRING(file.c_str()));
    character('r');
    ASSERT_FALSE(window->preciseRegion);
    window->loadView(orvel::STRING(file.c_str()));
    std::remove(file.c_str());
    ASSERT_TRUE(window->preciseRegion);
    EXPECT_EQ(window->preciseRegion->xMin, start.xMin);
    EXPECT_EQ(window->preciseRegion->xMax, start.xMax);
    EXPECT_EQ(window->preciseRegion->yMax, start.yMax);
}

TEST_F(DeepWindowTest, OverlayShowsEnoughDigits)
{
    PreciseRegion start = seahorseRegion();
    ASSERT_TRUE(setPreciseRegion(*window, start));
    const OverlayTexts texts = makeOverlayTexts(*window, 0);
    EXPECT_STREQ(texts.xMin.c_str(), "-0.7436438870371587047521915061147000");
    EXPECT_STREQ(texts.xMax.c_str(), "-0.7436438870371587047521915061146000");
    EXPECT_STREQ(texts.yMax.c_str(), "0.1318259042053119704931320563852000");
}

// Near 0 at 1e-400 the fixed-point digits would run far off the window.
TEST_F(DeepWindowTest, OverlayBoundsFitAtDepth)
{
    ASSERT_TRUE(setPreciseRegion(*window, squareAround(DeepReal("-3e-401"), DeepReal("2e-401"), DeepReal("1e-400"))));
    const OverlayTexts texts = makeOverlayTexts(*window, 0);
    EXPECT_STREQ(texts.xMin.c_str(), "-8.0000e-401");
    EXPECT_STREQ(texts.xMax.c_str(), "2.0000e-401");
    EXPECT_STREQ(texts.yMin.c_str(), "-3.0000e-401");
    EXPECT_STREQ(texts.yMax.c_str(), "7.0000e-401");
}

TEST_F(DeepWindowTest, ReferenceOrbitBeyondMemoryShowsTheMemoryBox)
{
    PreciseRegion start;
    start.xMin = DeepReal("0.4");
    start.xMax = start.xMin + DeepReal("1e-30");
    start.yMin = DeepReal("0.5");
    start.yMax = start.yMin + DeepReal("1e-30");
    ASSERT_TRUE(setPreciseRegion(*window, start));
    // 34 GB of orbit are refused by the allocator (the point escapes at once,
    // so a test run that got the memory would still end quickly).
    window->maxIterations = 2'147'483'647;
    bool thrown = false;
    try {
        window->renderPicture(true, computeCount);
        // The orbit is made in the background; its failure comes with the news.
        window->finishDeepPicture();
    } catch (const orvel::LibraryException &e) {
        thrown = true;
        EXPECT_EQ(std::string(e.what()).rfind("Not enough memory", 0), 0u) << e.what();
    }
    EXPECT_TRUE(thrown);
    window->maxIterations = 128;
    window->renderWithComputing();
    window->finishDeepPicture();
    EXPECT_NE(window->iterationCounts, nullptr);
}

} // namespace
