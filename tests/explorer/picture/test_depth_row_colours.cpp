// The depth colourings' row loop against the rule for one pixel, and the
// slope shading's table against the cosine it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "explorer/colour/color_scale.h"
#include "explorer/picture/color_context.h"
#include "explorer/view/view.h"

namespace {

MandelbrotView viewWith(const DepthColouring &depth, int limit) {
    MandelbrotView view;
    view.setMaxIterations(limit);
    view.depth = depth;
    return view;
}

// The row loop has its own path for the limit scale; both must give every
// pixel depthPixelColor's colour, for values on and off the scale (below 0,
// beyond the limit, NaN and infinities), the set's points and angles all
// round the circle and beyond it.
TEST(DepthRowColours, TheRowLoopGivesEachPixelTheColourOfItsValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int limit = 500;
    const std::vector<int> counts = {1, 2, 17, 250, 499, 500, 3, 40, 41, 0, 7, 120, 500, 9};
    const std::vector<float> smooth = {0.6f, 2.5f, 16.9f, -3.0f, 612.0f, 500.0f, nan, inf, -inf, 0.0f, 7.5f, 499.99f, 1.0f, 8.4f};
    const std::vector<float> distance = {0.0f, 0.3f, 1.0f, 5.0f, nan, 0.0f, -1.0f, inf, 0.999f, 2.0f, 1e-9f, 0.5f, 0.0f, 0.7f};
    const std::vector<float> slope = {0.0f, 3.1415926f, -3.1415926f, 1.0f, -2.5f, 0.0f, nan, 4.0f, -7.0f, inf, 0.001f, -0.001f, 1.5707963f, 2.0f};

    struct Colouring {
        const char *name;
        ColourScale scale;
        bool smooth, distance, slope, logCount;
    };
    const Colouring colourings[] = {
        {"limit counts", ColourScale::limit, false, false, false, false},
        {"limit smooth", ColourScale::limit, true, false, false, false},
        {"limit smooth distance", ColourScale::limit, true, true, false, false},
        {"limit smooth slope", ColourScale::limit, true, false, true, false},
        {"limit log smooth distance slope", ColourScale::limit, true, true, true, true},
        {"cyclic smooth slope", ColourScale::cyclic, true, false, true, false},
        {"automatic without a range", ColourScale::automatic, true, true, false, false},
    };
    for (const Colouring &c : colourings)
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            DepthColouring depth;
            depth.scale = c.scale;
            depth.smooth = c.smooth;
            depth.distance = c.distance;
            depth.slope = c.slope;
            depth.logCount = c.logCount;
            depth.lightAngle = 120.0;
            MandelbrotView view = viewWith(depth, limit);
            view.colorMode = mode;
            ColorContext colors;
            colors.prepare(view);
            const int width = static_cast<int>(counts.size());
            std::vector<std::uint32_t> pixels(width, 0);
            colors.depthRowColors(width, counts.data(), smooth.data(), distance.data(), slope.data(), pixels.data());
            for (int column = 0; column < width; ++column)
                EXPECT_EQ(pixels[column], colors.depthPixelColor(counts[column], smooth[column], distance[column],
                                                                 slope[column]))
                    << "column " << column;
        }
}

// The shading read from the table at the nearest angle differs from
// cos(angle - light) by far less than a colour step: no channel is more
// than one step away from the exact rule, whatever the light.
TEST(DepthRowColours, SlopeShadingByTableIsWithinAColourStepOfTheCosine) {
    struct Light {
        double angle, height;
    };
    const Light lights[] = {{45.0, 1.5}, {0.0, 0.0}, {200.0, 0.4}, {-30.0, 3.0}};
    for (const Light &light : lights) {
        SCOPED_TRACE(std::to_string(light.angle) + " at " + std::to_string(light.height));
        DepthColouring depth;
        depth.slope = true;
        depth.lightAngle = light.angle;
        depth.lightHeight = light.height;
        MandelbrotView view = viewWith(depth, 1000);
        view.colorMode = 0;
        ColorContext colors;
        colors.prepare(view);
        int worst = 0;
        for (int k = -2000; k <= 2000; ++k) {
            const float angle = static_cast<float>(k * 0.0015707963);
            for (int count : {100, 500, 900}) {
                const std::uint32_t got = colors.depthPixelColor(count, 0.0f, 0.0f, angle);
                // The unshaded colour of the count (linear mode, limit scale).
                const std::uint32_t unshaded = colors.positionTable[static_cast<std::size_t>(
                    nearest(static_cast<double>(count) / 1000.0 * ColorContext::kPositionSteps))];
                const double shade = slopeShade(depth, angle);
                for (int shift : {16, 8, 0}) {
                    const int exact = static_cast<int>(colorByte((unshaded >> shift & 0xFF) * shade));
                    const int diff = std::abs(static_cast<int>(got >> shift & 0xFF) - exact);
                    worst = std::max(worst, diff);
                }
            }
        }
        EXPECT_LE(worst, 1);
    }
}

} // namespace
