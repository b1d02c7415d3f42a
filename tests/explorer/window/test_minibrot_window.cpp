// The minibrot key in deep views: the search runs in the background while the
// window goes on taking input; its news applies the zoom (a step back returns
// to the start); Escape and any change of view stop it and leave no thread;
// a search that finds nothing changes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "explorer/view/deep_region.h"
#include "explorer/window/support/window_fixture.h"
#include "orvel/threads/thread.h"

namespace {

// A period-5070 minibrot about 8e-101 across in seahorse valley; a view 1e-98
// wide round it is deep, and its search takes a good part of a second.
PreciseRegion besideMinibrot()
{
    return squareAround(DeepReal("-0.74364340484186586352305214844042372847991509463915371485646463013571406070820384"
                                 "83503112456204866001712722354932676651631920066"),
                        DeepReal("0.131828361187996360341175280527139522858584895701672808202757793099985502699696"
                                 "268204268386954804599615314111296872513123902369415"),
                        DeepReal("1e-98"));
}

// Deep, and every point of it escapes.
PreciseRegion outsideTheSet()
{
    return squareAround(DeepReal("0.45"), DeepReal("1.1"), DeepReal("1e-40"));
}

bool sameRegion(const PreciseRegion &a, const PreciseRegion &b)
{
    return a.xMin == b.xMin && a.xMax == b.xMax && a.yMin == b.yMin && a.yMax == b.yMax;
}

class MinibrotWindowTest : public ExplorerWindowTest {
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

    std::string timeLine() const { return window->overlayTimeLine().c_str(); }

    void showDeep(const PreciseRegion &region)
    {
        ASSERT_TRUE(setPreciseRegion(*window, region));
        window->updateMapping();
        window->renderWithComputing();
        window->finishDeepPicture();
    }

    void expectNoThreadLeft()
    {
        EXPECT_TRUE(pumpUntil([&] { return liveThreads() == threadsBefore; }, 10000)) << liveThreads();
    }

    std::size_t threadsBefore = 0;
};

TEST_F(MinibrotWindowTest, DeepSearchRunsInTheBackgroundAndItsNewsZooms)
{
    showDeep(besideMinibrot());
    const PreciseRegion start = currentRegion(*window);
    character('m');
    // The key returns at once; the view stays until the search is done.
    ASSERT_TRUE(window->isSearchingMinibrot());
    EXPECT_TRUE(sameRegion(currentRegion(*window), start));
    EXPECT_EQ(timeLine().rfind("Minibrot search, ", 0), 0u) << timeLine();
    // Paints go on meanwhile.
    send(WM_PAINT);
    ASSERT_TRUE(pumpUntil([&] { return !window->isSearchingMinibrot(); }, 120000));
    EXPECT_TRUE(recordedBoxes().empty()) << recordedBoxes().front();
    const PreciseRegion framed = currentRegion(*window);
    // Framed at four times a size of about 8e-101.
    const DeepReal side = framed.xMax - framed.xMin;
    EXPECT_TRUE(side > DeepReal("1e-100") && side < DeepReal("1e-99")) << static_cast<double>(side * DeepReal("1e100"));
    EXPECT_EQ(window->maxIterations, 50700);
    window->goBack();
    EXPECT_TRUE(sameRegion(currentRegion(*window), start));
    expectNoThreadLeft();
}

struct Interruption {
    const char *name;
    std::function<void(MinibrotWindowTest &)> input;
    // The region afterwards differs from the start, or not.
    bool viewChanged;
};

class MinibrotInterruptionTest : public MinibrotWindowTest, public testing::WithParamInterface<Interruption> {
public:
    using ExplorerWindowTest::keyUpWith;
};

// Escape and a change of view during the search: it is stopped, its result
// never arrives, and its thread ends.
TEST_P(MinibrotInterruptionTest, StopsTheSearch)
{
    showDeep(besideMinibrot());
    const PreciseRegion start = currentRegion(*window);
    character('m');
    ASSERT_TRUE(window->isSearchingMinibrot());
    GetParam().input(*this);
    EXPECT_FALSE(window->isSearchingMinibrot());
    const PreciseRegion after = currentRegion(*window);
    EXPECT_EQ(!sameRegion(after, start), GetParam().viewChanged);
    // Nothing the stopped search found changes the view later.
    pumpMessages(1500);
    EXPECT_TRUE(sameRegion(currentRegion(*window), after));
    EXPECT_NE(timeLine().rfind("Minibrot search", 0), 0u) << timeLine();
    expectNoThreadLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MinibrotInterruptionTest,
    testing::Values(Interruption{"Escape", [](MinibrotWindowTest &t) {
                                     static_cast<MinibrotInterruptionTest &>(t).keyUpWith(VK_ESCAPE);
                                 },
                                 false},
                    Interruption{"PanLeft", [](MinibrotWindowTest &t) {
                                     static_cast<MinibrotInterruptionTest &>(t).keyUpWith(VK_LEFT);
                                 },
                                 true},
                    Interruption{"LimitUp", [](MinibrotWindowTest &t) {
                                     static_cast<MinibrotInterruptionTest &>(t).keyUpWith(VK_ADD, false, true);
                                 },
                                 false}),
    [](const testing::TestParamInfo<Interruption> &info) { return std::string(info.param.name); });

TEST_F(MinibrotWindowTest, DeepSearchThatFindsNothingChangesNothing)
{
    showDeep(outsideTheSet());
    const PreciseRegion start = currentRegion(*window);
    const int limit = window->maxIterations;
    character('m');
    ASSERT_TRUE(pumpUntil([&] { return !window->isSearchingMinibrot(); }, 60000));
    EXPECT_TRUE(recordedBoxes().empty()) << recordedBoxes().front();
    EXPECT_TRUE(sameRegion(currentRegion(*window), start));
    EXPECT_EQ(window->maxIterations, limit);
    // No history entry either: a step back leaves the deep view.
    window->goBack();
    EXPECT_FALSE(window->preciseRegion);
    expectNoThreadLeft();
}

} // namespace
