// The view history's rules: which views are recorded, where back and forward
// lead, what a new change after going back drops, and the bound on its size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "explorer/view/view_history.h"

namespace {

// Views by letter: A is the initial view; B, C and D are zooms; 'a' is A
// with another palette (colour only), 'L' is A with another limit.
ViewRecord viewNamed(char name) {
    ViewRecord v;
    switch (name) {
    case 'A': break;
    case 'B': v.region = {-1.0, 0.0, -0.5, 0.5}; break;
    case 'C': v.region = {-0.75, -0.5, 0.0, 0.25}; break;
    case 'D': v.region = {-0.7, -0.6, 0.1, 0.2}; break;
    case 'a': v.paletteIndex = 5; v.doGray = true; break;
    case 'L': v.maxIterations = 256; break;
    }
    return v;
}

struct HistoryCase {
    const char *name;
    // Letters show that view; '<' is back, '>' is forward.
    const char *actions;
    char endsOn;
    std::size_t backCount;
    std::size_t forwardCount;
};

class ViewHistoryRules : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(ViewHistoryRules, EndsOnTheExpectedView) {
    const HistoryCase &c = GetParam();
    ViewHistory history;
    for (const char *p = c.actions; *p; ++p) {
        if (*p == '<')
            history.back();
        else if (*p == '>')
            history.forward();
        else
            history.show(viewNamed(*p));
    }
    EXPECT_EQ(history.current(), viewNamed(c.endsOn));
    EXPECT_EQ(history.backCount(), c.backCount);
    EXPECT_EQ(history.forwardCount(), c.forwardCount);
}

const HistoryCase kCases[] = {
    {"NothingToGoBackTo", "<", 'A', 0, 0},
    {"NothingToGoForwardTo", ">", 'A', 0, 0},
    {"BackAfterOneZoom", "B<", 'A', 0, 1},
    {"ForwardAgain", "B<>", 'B', 1, 0},
    {"BackTwiceThroughTwoZooms", "BC<<", 'A', 0, 2},
    {"BackBeyondTheStartStays", "BC<<<", 'A', 0, 2},
    {"ForwardBeyondTheEndStays", "BC<<>>>", 'C', 2, 0},
    {"NewChangeAfterBackDropsForward", "BC<D", 'D', 2, 0},
    {"NewChangeAfterBackThenBack", "BC<D<", 'B', 1, 1},
    {"ShowingTheSameViewIsNoChange", "BBB<", 'A', 0, 1},
    {"ColourOnlyIsNotRecorded", "a", 'a', 0, 0},
    {"ColourOnlyAfterBackKeepsForward", "B<a>", 'B', 1, 0},
    {"BackRestoresTheColoursShown", "aB<", 'a', 0, 1},
    {"BackAndForwardOverAColourChange", "Ba<>", 'a', 2, 0},
    {"LimitChangeIsRecorded", "L<", 'A', 0, 1},
    {"ReturningToAnOldViewIsAChange", "BA<", 'B', 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Sequences, ViewHistoryRules, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The view left by going back keeps the colours it had then.
TEST(ViewHistory, ForwardBringsBackTheColoursOfTheViewLeft) {
    ViewHistory history;
    ViewRecord zoomed = viewNamed('B');
    history.show(zoomed);
    zoomed.paletteIndex = 7;
    history.show(zoomed);
    ASSERT_TRUE(history.back());
    const auto again = history.forward();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->paletteIndex, 7u);
    EXPECT_EQ(*again, zoomed);
}

TEST(ViewHistory, KeepsAThousandViewsAndDropsTheOldest) {
    ViewHistory history;
    std::vector<ViewRecord> shown;
    for (int i = 1; i <= static_cast<int>(kViewHistoryCapacity) + 5; ++i) {
        ViewRecord v;
        v.maxIterations = i;
        shown.push_back(v);
        history.show(v);
    }
    EXPECT_EQ(history.backCount(), kViewHistoryCapacity);
    std::size_t steps = 0;
    while (history.back())
        ++steps;
    EXPECT_EQ(steps, kViewHistoryCapacity);
    // The initial view and the first five shown are gone.
    EXPECT_EQ(history.current(), shown[4]);
    EXPECT_EQ(history.forwardCount(), kViewHistoryCapacity);
    // Bounded both ways: forward and back together never pass the capacity.
    EXPECT_EQ(history.forwardCount() + history.backCount(), kViewHistoryCapacity);
}

TEST(ViewHistory, RegionsAreComparedAndRestoredBitForBit) {
    ViewHistory history;
    ViewRecord deep;
    deep.region = {-0.7436438870371587, -0.7436438870371586, 0.1318259042053119, 0.131825904205312};
    ViewRecord nudged = deep;
    nudged.region.xMax = std::nextafter(deep.region.xMax, 1.0);
    history.show(deep);
    history.show(nudged);
    ASSERT_EQ(history.backCount(), 2u);
    const auto back = history.back();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->region.xMax, deep.region.xMax);

    MandelbrotView view;
    back->applyTo(view);
    EXPECT_EQ(view.xMin, deep.region.xMin);
    EXPECT_EQ(view.xMax, deep.region.xMax);
    EXPECT_EQ(view.yMin, deep.region.yMin);
    EXPECT_EQ(view.yMax, deep.region.yMax);
    EXPECT_EQ(ViewRecord::of(view), deep);
}

} // namespace
