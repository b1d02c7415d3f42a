// The depth colouring keys: each changes its one choice, the scale key starts
// from the colouring that suits deep views and goes round, the density and
// light keys stay within their ranges, and other keys change nothing.
#include <gtest/gtest.h>

#include <initializer_list>

#include "explorer/colour/depth_keys.h"

namespace {

TEST(DepthKeys, ScaleKeyStartsWithTheDefaultAndGoesRound) {
    DepthColouring c;
    ASSERT_TRUE(changeDepthColouring(c, 'c'));
    EXPECT_TRUE(c == defaultDepthColouring());
    ASSERT_TRUE(changeDepthColouring(c, 'c'));
    EXPECT_EQ(c.scale, ColourScale::cyclic);
    ASSERT_TRUE(changeDepthColouring(c, 'c'));
    EXPECT_EQ(c.scale, ColourScale::limit);
    EXPECT_TRUE(c.smooth); // the other choices stay
    ASSERT_TRUE(changeDepthColouring(c, 'c'));
    EXPECT_EQ(c.scale, ColourScale::automatic);
}

TEST(DepthKeys, EachSwitchTogglesItsChoiceOnly) {
    struct Switch {
        int key;
        bool DepthColouring::*choice;
    };
    const Switch switches[] = {{'s', &DepthColouring::smooth},
                               {'d', &DepthColouring::distance},
                               {'h', &DepthColouring::slope},
                               {'o', &DepthColouring::logCount}};
    for (const Switch &s : switches) {
        DepthColouring c;
        ASSERT_TRUE(changeDepthColouring(c, s.key));
        EXPECT_TRUE(c.*s.choice) << static_cast<char>(s.key);
        DepthColouring expected;
        expected.*s.choice = true;
        EXPECT_TRUE(c == expected) << static_cast<char>(s.key);
        ASSERT_TRUE(changeDepthColouring(c, s.key));
        EXPECT_TRUE(c == DepthColouring()) << static_cast<char>(s.key);
    }
}

TEST(DepthKeys, DensityPhaseAndLightStayInRange) {
    DepthColouring c;
    for (int i = 0; i < 100; ++i)
        changeDepthColouring(c, 'k');
    EXPECT_EQ(c.density, kMinDensity);
    for (int i = 0; i < 100; ++i)
        changeDepthColouring(c, 'K');
    EXPECT_EQ(c.density, kMaxDensity);
    for (int i = 0; i < 8; ++i)
        changeDepthColouring(c, 'f');
    EXPECT_EQ(c.phase, 0.0);
    changeDepthColouring(c, 'f');
    EXPECT_EQ(c.phase, 0.125);
    for (int i = 0; i < 8; ++i)
        changeDepthColouring(c, 'a');
    EXPECT_EQ(c.lightAngle, DepthColouring().lightAngle);
}

TEST(DepthKeys, KeysOfOtherCommandsChangeNothing) {
    for (int key : std::initializer_list<int>{'b', 'B', 'e', 'g', 'l', 'p', 'P', 'q', 'r', 'R', 'S', 'x', 0, 3, -1}) {
        DepthColouring c;
        EXPECT_FALSE(changeDepthColouring(c, key)) << key;
        EXPECT_TRUE(c == DepthColouring());
    }
}

} // namespace
