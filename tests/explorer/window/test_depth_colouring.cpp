// The depth colouring keys in the window: what each sequence of them leaves
// in the view and names in the overlay's mode line, that a change served by
// the values kept with the counts only recolours, and that no colouring
// changes a count.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "explorer/window/support/window_fixture.h"
#include "explorer/window/info_overlay.h"

namespace {

using DepthColouringTest = ExplorerWindowTest;

std::vector<int> countsOf(const MandelbrotWindow &window)
{
    const std::size_t cells =
        static_cast<std::size_t>(window.picture.size.width) * static_cast<std::size_t>(window.picture.size.height);
    return std::vector<int>(window.iterationCounts.get(), window.iterationCounts.get() + cells);
}

std::vector<std::uint32_t> pixelsOf(const MandelbrotWindow &window)
{
    const std::size_t cells =
        static_cast<std::size_t>(window.picture.size.width) * static_cast<std::size_t>(window.picture.size.height);
    return std::vector<std::uint32_t>(window.picture.pixels, window.picture.pixels + cells);
}

TEST_F(DepthColouringTest, KeySequencesSetTheColouringAndTheOverlayNamesIt)
{
    struct Case {
        const char *keys;
        const char *modeLine; // overlay line 3
        ColourScale scale;
        double density, phase, lightAngle;
        bool logCount, smooth, distance, slope;
    };
    const Case cases[] = {
        {"", "Square Root", ColourScale::limit, 32, 0, 45, false, false, false, false},
        // The first c starts from the default: automatic range on smooth values.
        {"c", "Square Root, Auto smooth", ColourScale::automatic, 32, 0, 45, false, true, false, false},
        {"cc", "Square Root, Cyclic 32 smooth", ColourScale::cyclic, 32, 0, 45, false, true, false, false},
        {"ccc", "Square Root, Counts smooth", ColourScale::limit, 32, 0, 45, false, true, false, false},
        {"cck", "Square Root, Cyclic 16 smooth", ColourScale::cyclic, 16, 0, 45, false, true, false, false},
        {"cckkkkkkk", "Square Root, Cyclic 0.5 smooth", ColourScale::cyclic, 0.5, 0, 45, false, true, false, false},
        {"ccKK", "Square Root, Cyclic 128 smooth", ColourScale::cyclic, 128, 0, 45, false, true, false, false},
        {"ccfff", "Square Root, Cyclic 32 smooth", ColourScale::cyclic, 32, 0.375, 45, false, true, false, false},
        // Toggles from the count colouring, and back to it.
        {"s", "Square Root, Counts smooth", ColourScale::limit, 32, 0, 45, false, true, false, false},
        {"ss", "Square Root", ColourScale::limit, 32, 0, 45, false, false, false, false},
        {"o", "Square Root, Counts log", ColourScale::limit, 32, 0, 45, true, false, false, false},
        {"d", "Square Root, Counts distance", ColourScale::limit, 32, 0, 45, false, false, true, false},
        {"h", "Square Root, Counts slope 45", ColourScale::limit, 32, 0, 45, false, false, false, true},
        {"ha", "Square Root, Counts slope 90", ColourScale::limit, 32, 0, 90, false, false, false, true},
        {"haaaaaaa", "Square Root, Counts slope 0", ColourScale::limit, 32, 0, 0, false, false, false, true},
        {"cdhs", "Square Root, Auto distance slope 45", ColourScale::automatic, 32, 0, 45, false, false, true, true},
        // The colour mode key goes on working beside them.
        {"ec", "Log, Auto smooth", ColourScale::automatic, 32, 0, 45, false, true, false, false},
        {"ce", "Log, Auto smooth", ColourScale::automatic, 32, 0, 45, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("keys \"") + c.keys + "\"");
        window->resetView();
        window->renderWithComputing();
        for (const char *key = c.keys; *key; ++key)
            character(*key);
        const DepthColouring &depth = window->depth;
        EXPECT_EQ(depth.scale, c.scale);
        EXPECT_EQ(depth.density, c.density);
        EXPECT_EQ(depth.phase, c.phase);
        EXPECT_EQ(depth.lightAngle, c.lightAngle);
        EXPECT_EQ(depth.logCount, c.logCount);
        EXPECT_EQ(depth.smooth, c.smooth);
        EXPECT_EQ(depth.distance, c.distance);
        EXPECT_EQ(depth.slope, c.slope);
        EXPECT_EQ(makeOverlayTexts(*window, 0).lines[2], c.modeLine);
    }
}

// The first depth colouring must count (nothing was kept); after that every
// key recolours from the kept values: a count no computation gives survives,
// and the picture changes where the colouring says it should.
TEST_F(DepthColouringTest, ChangesServedByTheKeptValuesOnlyRecolour)
{
    window->iterationCounts[0] = -7;
    character('c');
    EXPECT_NE(window->iterationCounts[0], -7) << "the first depth colouring has nothing kept to recolour";
    // Each key from the state the ones before it left (auto smooth at
    // first): cyclic, distance, slope, a turned light, the log count, smooth
    // off, a shifted phase, count / limit.
    for (char key : std::string("cdhaosfc")) {
        SCOPED_TRACE(std::string("key ") + key);
        const std::vector<std::uint32_t> before = pixelsOf(*window);
        const std::vector<int> counts = countsOf(*window);
        window->iterationCounts[0] = -7;
        const unsigned renders = window->renderCount;
        character(key);
        EXPECT_EQ(window->renderCount, renders + 1);
        EXPECT_EQ(window->iterationCounts[0], -7) << "recolouring must not compute";
        window->iterationCounts[0] = counts[0];
        EXPECT_EQ(countsOf(*window), counts);
        EXPECT_NE(pixelsOf(*window), before);
    }
}

// Whatever the colouring, a computed picture has the counts of the plain
// one, also where the kernels hand out the extras as they count.
TEST_F(DepthColouringTest, CountsAreThoseOfThePlainColouring)
{
    const char *const sequences[] = {"s", "c", "d", "h", "cdh", "o"};
    for (const Bounds &region : {Bounds{-2.0, 0.5, -1.25, 1.25}, Bounds{-0.7485, -0.7435, 0.098, 0.103}}) {
        window->resetView();
        window->maxIterations = 2000;
        window->setRegion(region.xMin, region.xMax, region.yMin, region.yMax);
        window->renderWithComputing();
        const std::vector<int> plain = countsOf(*window);
        for (const char *keys : sequences) {
            SCOPED_TRACE(std::string("keys \"") + keys + "\" at " + std::to_string(region.xMin));
            window->depth = DepthColouring();
            for (const char *key = keys; *key; ++key)
                character(*key);
            window->renderWithComputing();
            EXPECT_EQ(countsOf(*window), plain);
        }
    }
}

} // namespace
