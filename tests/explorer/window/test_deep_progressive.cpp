// Deep pictures computed in the background: the window takes input while one
// grows, any change of view stops it at once and starts the next, Escape keeps
// what there is, colour changes recolour it and let it go on, closing the
// window leaves no thread, and every finished picture equals the one counted
// in one go.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/picture/color_context.h"
#include "explorer/picture/progressive_passes.h"
#include "explorer/view/deep_region.h"
#include "explorer/window/support/window_fixture.h"
#include "orvel/threads/thread.h"

namespace {

// 1e-100 wide round a minibrot of period 5070 in seahorse valley: most
// pixels run to the limit, the rest escape at thousands of different counts,
// so a picture of the fixture's size takes a good part of a second and every
// pass shows something new.
PreciseRegion minibrotRegion()
{
    return squareAround(DeepReal("-0.74364340484186586352305214844042372847991509463915371485646463013571406070820384"
                                 "83503112456204866001712722354932676651631920066"),
                        DeepReal("0.131828361187996360341175280527139522858584895701672808202757793099985502699696"
                                 "268204268386954804599615314111296872513123902369415"),
                        DeepReal("1e-100"));
}
constexpr int kSlowLimit = 100000;

class DeepProgressiveTest : public ExplorerWindowTest {
protected:
    void SetUp() override
    {
        ExplorerWindowTest::SetUp();
        threadsBefore = liveThreads();
    }

    static std::size_t liveThreads()
    {
        orvel::Thread::removeFinishedThreads();
        return orvel::Thread::registeredThreadCount();
    }

    // Starts the slow deep picture and pumps messages until the share of
    // pixels done reaches share (in the orbit: share < 0).
    void startSlowPicture(double share)
    {
        ASSERT_TRUE(setPreciseRegion(*window, minibrotRegion()));
        window->setMaxIterations(kSlowLimit);
        window->renderWithComputing();
        ASSERT_TRUE(window->isComputingDeepPicture());
        if (share < 0)
            return;
        pumpUntil(
            [&] {
                const auto progress = window->deepPictureProgress();
                return !progress || progress->pixelsDone >= static_cast<std::int64_t>(share * progress->pixels);
            },
            60000);
    }

    // The counts apfel-render and the one-go rendering give the current view.
    std::vector<int> oneGoCounts() const
    {
        const auto deep = buildDeepPicture(*window->preciseRegion, kWidth, kHeight, window->maxIterations);
        std::vector<int> counts(kWidth * kHeight);
        for (int row = 0; row < kHeight; ++row)
            countDeepRow(*deep, row, kWidth, counts.data() + row * kWidth);
        return counts;
    }

    std::vector<int> windowCounts() const
    {
        return std::vector<int>(window->iterationCounts.get(), window->iterationCounts.get() + kWidth * kHeight);
    }

    // Finishes the picture and checks it against the one-go counts and its
    // colours against the current settings; then no thread may be left.
    void expectFinishedOneGoPicture()
    {
        window->finishDeepPicture();
        ASSERT_FALSE(window->isComputingDeepPicture());
        ASSERT_TRUE(window->preciseRegion);
        EXPECT_EQ(windowCounts(), oneGoCounts());
        ColorContext colors;
        colors.prepare(*window);
        int wrongPixels = 0;
        // Below the overlay's lines, which cover the top left.
        for (int i = 100 * kWidth; i < kWidth * kHeight; ++i) {
            const int column = i % kWidth;
            if (column > 20 && column < kWidth - 20 && i < (kHeight - 20) * kWidth)
                wrongPixels += window->picture.pixels[i] != colors.pixelColor(window->iterationCounts[i]);
        }
        EXPECT_EQ(wrongPixels, 0);
        EXPECT_TRUE(pumpUntil([&] { return liveThreads() == threadsBefore; }, 5000)) << liveThreads();
    }

    std::size_t threadsBefore = 0;
};

// A stop in any pass (or in the orbit) by a new view: the next picture is
// whole and right, and the stopped job is gone.
TEST_F(DeepProgressiveTest, NewViewInAnyPassStartsTheNextPictureAtOnce)
{
    for (const double share : {-1.0, 0.005, 0.04, 0.15, 0.6}) {
        SCOPED_TRACE(testing::Message() << "stopped at " << share);
        startSlowPicture(share);
        keyUpWith(VK_ADD, false, true); // +1: a new picture of nearly the same view
        ASSERT_TRUE(window->isComputingDeepPicture());
        EXPECT_EQ(window->maxIterations, kSlowLimit + 1);
        expectFinishedOneGoPicture();
    }
}

// The fixture's input helpers for the table below.
class DeepInputTest : public DeepProgressiveTest {
public:
    using ExplorerWindowTest::character;
    using ExplorerWindowTest::click;
    using ExplorerWindowTest::keyUpWith;
    using ExplorerWindowTest::leftDrag;
    using ExplorerWindowTest::send;
    void rightClick() { click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 10, 10); }
};

struct InputCase {
    const char *name;
    std::function<void(DeepInputTest &)> input;
    // What the view must be afterwards.
    std::function<void(const MandelbrotWindow &, const PreciseRegion &start)> expect;
    bool computing; // a new picture is on its way
};

TEST_F(DeepInputTest, InputDuringAPictureEndsOnTheRightView)
{
    const auto sameRegion = [](const MandelbrotWindow &w, const PreciseRegion &start) {
        ASSERT_TRUE(w.preciseRegion);
        EXPECT_EQ(w.preciseRegion->xMin, start.xMin);
        EXPECT_EQ(w.preciseRegion->yMax, start.yMax);
    };
    const auto wider = [](const MandelbrotWindow &w, const PreciseRegion &start) {
        ASSERT_TRUE(w.preciseRegion);
        EXPECT_LT(w.preciseRegion->xMin, start.xMin);
        EXPECT_GT(w.preciseRegion->xMax, start.xMax);
    };
    const InputCase cases[] = {
        {"right click zooms out", [](DeepInputTest &t) { t.rightClick(); }, wider, true},
        {"drag zooms in", [](DeepInputTest &t) { t.leftDrag(50, 50, 150, 150); },
         [](const MandelbrotWindow &w, const PreciseRegion &start) {
             ASSERT_TRUE(w.preciseRegion);
             EXPECT_GT(w.preciseRegion->xMin, start.xMin);
             EXPECT_LT(w.preciseRegion->xMax, start.xMax);
         },
         true},
        {"two right clicks, then back",
         [](DeepInputTest &t) {
             t.rightClick();
             t.rightClick();
             t.send(WM_COMMAND, 16);
         },
         wider, true},
        {"pan right", [](DeepInputTest &t) { t.keyUpWith(VK_RIGHT); },
         [](const MandelbrotWindow &w, const PreciseRegion &start) {
             ASSERT_TRUE(w.preciseRegion);
             EXPECT_GT(w.preciseRegion->xMin, start.xMin);
         },
         true},
        {"home", [](DeepInputTest &t) { t.character('r'); },
         [](const MandelbrotWindow &w, const PreciseRegion &) {
             EXPECT_FALSE(w.preciseRegion);
             EXPECT_EQ(w.xMin, homeRegion.xMin);
         },
         false},
        {"palette recolours and goes on", [](DeepInputTest &t) { t.character('p'); }, sameRegion, true},
        {"Escape keeps the picture as it is", [](DeepInputTest &t) { t.keyUpWith(VK_ESCAPE); }, sameRegion, false},
        {"Escape, then a colour",
         [](DeepInputTest &t) {
             t.keyUpWith(VK_ESCAPE);
             t.character('g');
         },
         sameRegion, false},
    };
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.name);
        startSlowPicture(0.02);
        const PreciseRegion start = *window->preciseRegion;
        c.input(*this);
        c.expect(*window, start);
        EXPECT_EQ(window->isComputingDeepPicture(), c.computing);
        if (c.computing && window->preciseRegion)
            expectFinishedOneGoPicture();
        EXPECT_TRUE(pumpUntil([&] { return liveThreads() == threadsBefore; }, 5000)) << liveThreads();
    }
}

TEST_F(DeepProgressiveTest, EscapeKeepsWholeBlocksAndSaysSo)
{
    startSlowPicture(0.1);
    keyUpWith(VK_ESCAPE);
    ASSERT_FALSE(window->isComputingDeepPicture());
    const std::string line = window->overlayTimeLine().c_str();
    EXPECT_EQ(line.rfind("stopped at ", 0), 0u) << line;
    // Every pixel holds the count of its block's corner on some pass's grid.
    const std::vector<int> shown = windowCounts();
    const std::vector<int> final = oneGoCounts();
    int strays = 0;
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            bool fits = false;
            for (int pass = 0; pass < kPassCount && !fits; ++pass) {
                const int step = passStep(pass);
                fits = shown[row * kWidth + column] == final[(row - row % step) * kWidth + column - column % step];
            }
            strays += !fits;
        }
    }
    EXPECT_EQ(strays, 0);
    EXPECT_TRUE(pumpUntil([&] { return liveThreads() == threadsBefore; }, 5000));
}

TEST_F(DeepProgressiveTest, OverlayShowsTheShareDoneThenTheTime)
{
    startSlowPicture(0.3);
    const std::string growing = window->overlayTimeLine().c_str();
    EXPECT_NE(growing.find("%, "), std::string::npos) << growing;
    EXPECT_NE(growing.find("ms"), std::string::npos) << growing;
    const unsigned renders = window->renderCount;
    window->finishDeepPicture();
    const std::string done = window->overlayTimeLine().c_str();
    EXPECT_NE(done.find("ms Hello world"), std::string::npos) << done;
    EXPECT_EQ(window->renderCount, renders + 1);
}

TEST_F(DeepProgressiveTest, ExportDuringAPictureTakesItAsItIsAndSaysSo)
{
    startSlowPicture(0.1);
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string file = std::string(folder) + "apfel-progressive-export.png";
    window->exportPicture(orvel::STRING(file.c_str()));
    EXPECT_TRUE(window->isComputingDeepPicture());
    const std::string line = window->overlayTimeLine().c_str();
    EXPECT_NE(line.find("(exported at "), std::string::npos) << line;
    EXPECT_EQ(GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    DeleteFileA(file.c_str());
    // The finished picture's line is the time alone again.
    window->finishDeepPicture();
    EXPECT_EQ(std::string(window->overlayTimeLine().c_str()).find("exported"), std::string::npos);
}

TEST_F(DeepProgressiveTest, ClosingTheWindowStopsTheWorkers)
{
    startSlowPicture(0.05);
    window.reset(); // the window's destructor waits for its jobs
    EXPECT_EQ(liveThreads(), threadsBefore);
    window = makeWindow(kWidth, kHeight);
    ASSERT_TRUE(window);
}

}  // namespace
