// What every view must satisfy whatever was done to it (hostile files, hostile
// window sizes, bursts of input): an ordered region inside the home region, a
// limit within its cap and colour settings the tables have entries for. A view
// that breaks one of these draws garbage or reads past a table.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "explorer/colour/palette.h"
#include "explorer/view/region.h"
#include "explorer/view/view.h"

inline void expectViewInvariants(const MandelbrotView &view) {
    EXPECT_TRUE(std::isfinite(view.xMin) && std::isfinite(view.xMax) && std::isfinite(view.yMin) &&
                std::isfinite(view.yMax));
    EXPECT_LT(view.xMin, view.xMax);
    EXPECT_LT(view.yMin, view.yMax);
    EXPECT_GE(view.xMin, homeRegion.xMin);
    EXPECT_LE(view.xMax, homeRegion.xMax);
    EXPECT_GE(view.yMin, homeRegion.yMin);
    EXPECT_LE(view.yMax, homeRegion.yMax);
    EXPECT_GE(view.maxIterations, 0);
    EXPECT_LE(view.maxIterations, kMaxIterationsCap);
    EXPECT_LT(view.paletteIndex, kPaletteCount);
    EXPECT_LT(view.centerColor, kCenterColorCount);
}
