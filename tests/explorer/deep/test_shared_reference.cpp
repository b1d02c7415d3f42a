// Pictures on a shared reference orbit: a part of a grid has exactly the
// whole grid's pixels, a reference off the picture's centre (iterated deeper
// and further than the picture needs) still gives the counts of direct
// iteration, and a table that does not reach a picture is not used for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/support/deep_views.h"

namespace {

bool sameFloat(const FloatExp &a, const FloatExp &b) { return a.m == b.m && a.e == b.e; }

PreciseRegion seahorse(const char *width) { return squareAround(seahorseX(), seahorseY(), DeepReal(width)); }

TEST(SharedReference, APartOfTheGridHasTheWholeGridsPixelsAndCounts) {
    const PreciseRegion region = seahorse("1e-20");
    constexpr int width = 30, height = 20, limit = 6000;
    const auto whole = buildDeepPicture(region, width, height, limit);
    // The whole grid on its own reference is the ordinary picture.
    const auto same = deepPictureOn(*whole, region, width, height, 0, 0, width, height, limit);
    EXPECT_TRUE(sameFloat(same->offsetX, whole->offsetX));
    EXPECT_TRUE(sameFloat(same->stepY, whole->stepY));
    EXPECT_TRUE(sameFloat(same->blaReach, whole->blaReach));
    // A part from (11, 7): each pixel is the whole's, offset and count.
    constexpr int left = 11, top = 7, partWidth = 13, partHeight = 9;
    const auto part = deepPictureOn(*whole, region, width, height, left, top, partWidth, partHeight, limit);
    for (int row = 0; row < partHeight; ++row) {
        int counts[partWidth], wholeCounts[width];
        countDeepRow(*part, row, partWidth, counts);
        countDeepRow(*whole, row + top, width, wholeCounts);
        for (int column = 0; column < partWidth; ++column) {
            EXPECT_TRUE(sameFloat(part->columnOffset(column), whole->columnOffset(column + left))) << column;
            EXPECT_EQ(counts[column], wholeCounts[column + left]) << column << "," << row;
        }
        EXPECT_TRUE(sameFloat(part->rowOffset(row), whole->rowOffset(row + top))) << row;
    }
}

// A movie's frames share the orbit of the point that stays in place, iterated
// at the deepest frame's precision up to the highest limit; for a shallower
// frame that point lies anywhere in the picture.
TEST(SharedReference, OffCentreReferenceCountsLikeDirectIteration) {
    constexpr int width = 48, height = 36, limit = 8000;
    const DeepReal pixel("1e-22");
    // The reference sits a quarter in from the left and near the bottom.
    PreciseRegion region;
    region.xMin = seahorseX() - 12 * pixel;
    region.xMax = region.xMin + width * pixel;
    region.yMin = seahorseY() - 5 * pixel;
    region.yMax = region.yMin + height * pixel;
    const auto reference =
        buildDeepReference(seahorseX(), seahorseY(), gridBits(seahorse("1e-40")) + 64, limit + 4000);
    const auto picture = deepPictureOn(*reference, region, width, height, 0, 0, width, height, limit);
    const int bits = gridBits(region) + 64;
    int samples = 0, equal = 0;
    for (int row = 1; row < height; row += 5) {
        for (int column = 2; column < width; column += 7) {
            const int deep = deepEscapeTime(*picture, picture->pixelOffset(column, row));
            const int direct = preciseEscapeTime(region.xMin + column * pixel, region.yMax - row * pixel, limit, bits);
            ++samples;
            equal += deep == direct;
            EXPECT_LE(std::abs(deep - direct), std::max(3, direct / 50)) << column << "," << row;
        }
    }
    EXPECT_GE(equal * 100, samples * 95) << equal << " of " << samples;
}

TEST(SharedReference, ATableIsSharedOnlyWhereItReaches) {
    constexpr int width = 16, height = 16, limit = 3000;
    const PreciseRegion small = seahorse("1e-20"), large = seahorse("1e-18");
    const auto reference = buildDeepPicture(small, width, height, limit);
    // Inside the reference's reach the table is the reference's, held
    // rather than copied, and so is the orbit, also at a lower limit.
    const auto inside = deepPictureOn(*reference, small, width, height, 0, 0, width, height, limit);
    EXPECT_TRUE(sameFloat(inside->blaReach, reference->blaReach));
    EXPECT_EQ(inside->bla, reference->bla);
    EXPECT_EQ(inside->orbit, reference->orbit);
    const auto lower = deepPictureOn(*reference, small, width, height, 0, 0, width, height, limit / 2);
    EXPECT_EQ(lower->orbit, reference->orbit);
    EXPECT_EQ(lower->orbitLast, std::min(reference->orbitLast, limit / 2));
    // A larger picture needs a table of its own that reaches its corners.
    const auto outside = deepPictureOn(*reference, large, width, height, 0, 0, width, height, limit);
    const FloatExp reach = referenceReach(*reference, large, width, height);
    EXPECT_TRUE(sameFloat(outside->blaReach, reach));
    EXPECT_TRUE(reference->blaReach < reach);
    EXPECT_NE(outside->bla, reference->bla);
    EXPECT_EQ(outside->orbit, reference->orbit);
    // A reference without a table (a movie's) leaves every picture its own.
    const auto bare = buildDeepReference(seahorseX(), seahorseY(), gridBits(small) + 64, limit);
    EXPECT_EQ(bare->blaGate(), nullptr);
    const auto own = deepPictureOn(*bare, small, width, height, 0, 0, width, height, limit);
    EXPECT_NE(own->blaGate(), nullptr);
    EXPECT_TRUE(sameFloat(own->blaReach, referenceReach(*bare, small, width, height)));
    // The orbit must reach the picture's limit.
    EXPECT_THROW(deepPictureOn(*bare, small, width, height, 0, 0, width, height, limit + 1), std::invalid_argument);
}

} // namespace
