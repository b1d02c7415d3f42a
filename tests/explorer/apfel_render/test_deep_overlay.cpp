// The renderer's overlay at depth: the bounds of a deep view fit along the
// picture's edges instead of running off it and over the other texts.
#include "explorer/apfel_render/overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

namespace {

// Pixels of the row (or column) that the overlay changed.
int changedAlong(const Picture &before, const Picture &after, bool row, int at) {
    int changed = 0;
    const int length = row ? after.width : after.height;
    for (int i = 0; i < length; ++i) {
        const std::size_t index = row ? static_cast<std::size_t>(at) * after.width + i
                                      : static_cast<std::size_t>(i) * after.width + at;
        changed += before.pixels[index] != after.pixels[index];
    }
    return changed;
}

TEST(DeepOverlay, BoundsFitAlongTheEdges) {
    const struct {
        const char *what;
        PreciseRegion region;
    } cases[] = {
        {"1e-400 near 0", squareAround(DeepReal("-3e-401"), DeepReal("2e-401"), DeepReal("1e-400"))},
        {"1e-1000 at the seahorse", squareAround(DeepReal("-0.743643887037158704752191506114774"),
                                                 DeepReal("0.131825904205311970493132056385139"), DeepReal("1e-1000"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MandelbrotView view;
        ASSERT_TRUE(setPreciseRegion(view, c.region));
        Picture picture;
        picture.resize(640, 480);
        for (auto &pixel : picture.pixels)
            pixel = 0xFF336699u;
        const Picture before = picture;
        drawOverlay(picture, makeOverlayTexts(view, 5));
        // yMax along the top row, xMin along the left column: a field in the
        // middle of the edge, well clear of both ends.
        const int top = changedAlong(before, picture, true, 2);
        EXPECT_GT(top, 0);
        EXPECT_LT(top, 640 / 2);
        const int left = changedAlong(before, picture, false, 2);
        EXPECT_GT(left, 0);
        EXPECT_LT(left, 480 * 3 / 4);
    }
}

} // namespace
