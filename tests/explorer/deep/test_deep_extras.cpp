// The colouring extras of deep pictures: the perturbation kernel's smooth
// value and distance estimate (dz/dc of the perturbed orbit, through plain
// steps, rebasing and approximation blocks) against direct iteration in high
// precision with finite differences, on sampled pixels of deep views, and the
// row routine in pixels of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "explorer/deep/deep_extras.h"
#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/kernel/row_kernel.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/support/deep_views.h"
#include "explorer/view/support/direct_extras.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;

struct DeepCase {
    std::string name;
    PreciseRegion region;
    int limit;
    int step; // every step-th pixel of every step-th row
};

template <unsigned Bits>
void expectExtrasCloseToDirect(const DeepCase &c) {
    SCOPED_TRACE(c.name);
    const auto picture = buildDeepPicture(c.region, kWidth, kHeight, c.limit);
    const DeepReal dx = (c.region.xMax - c.region.xMin) / kWidth;
    const DeepReal dy = (c.region.yMax - c.region.yMin) / kHeight;
    int compared = 0;
    for (int row = c.step / 2; row < kHeight; row += c.step) {
        for (int column = c.step / 3; column < kWidth; column += c.step) {
            const ComplexExp dc = picture->pixelOffset(column, row);
            const int count = deepEscapeTime(*picture, dc);
            if (count >= c.limit)
                continue;
            SCOPED_TRACE("pixel " + std::to_string(column) + "," + std::to_string(row));
            const EscapeExtras deep = deepEscapeExtras(*picture, dc, count);
            ASSERT_GT(deep.distance, 0.0);
            const DeepReal h = dx * DeepReal(deep.distance * 1e-6);
            const DirectExtras direct =
                directExtras<Bits>(c.region.xMin + column * dx, c.region.yMax - row * dy, c.limit, h, dx);
            ASSERT_TRUE(direct.escaped);
            const double directPixels = direct.distance;
            EXPECT_NEAR(deep.smooth, direct.smooth, 1e-2);
            EXPECT_NEAR(deep.distance / directPixels, 1.0, 1e-3) << deep.distance << " vs " << directPixels;
            ++compared;
        }
    }
    EXPECT_GE(compared, 4) << "too few escaped samples";
}

TEST(DeepExtras, SeahorseSpiralAt1e30) {
    expectExtrasCloseToDirect<256>(
        {"seahorse 1e-30", squareAround(seahorseX(), seahorseY(), DeepReal("1e-30")), 50000, 37});
}

TEST(DeepExtras, MisiurewiczSpiralAt1e100) {
    expectExtrasCloseToDirect<1024>({"c = i, 1e-100",
                                     squareAround(DeepReal("1e-101"), DeepReal(1) + DeepReal("3e-101"),
                                                  DeepReal("1e-100")),
                                     3000, 23});
}

TEST(DeepExtras, BelowTheDoubleRangeAt1e320) {
    // dz/dc near 1e320 leaves the doubles: only its scale keeps it.
    expectExtrasCloseToDirect<2048>({"c = i, 1e-320",
                                     squareAround(DeepReal("2e-321"), DeepReal(1) - DeepReal("1e-321"),
                                                  DeepReal("1e-320")),
                                     3000, 29});
}

// The row routine gives every pixel deepEscapeExtras's values, the set's
// pixels their own.
TEST(DeepExtras, RowMatchesThePixels) {
    const PreciseRegion region = squareAround(seahorseX(), seahorseY(), DeepReal("1e-30"));
    const auto picture = buildDeepPicture(region, kWidth, kHeight, 50000);
    const int row = 40;
    std::vector<int> counts(kWidth);
    countDeepRow(*picture, row, kWidth, counts.data());
    std::vector<float> smooth(kWidth), distance(kWidth), slope(kWidth);
    deepExtrasRow(*picture, row, kWidth, counts.data(), ExtrasRow{smooth.data(), distance.data(), slope.data()});
    int escaped = 0;
    for (int column = 0; column < kWidth; ++column) {
        if (counts[column] >= picture->limit) {
            EXPECT_EQ(smooth[column], 50000.0f);
            EXPECT_EQ(distance[column], 0.0f);
            continue;
        }
        ++escaped;
        const EscapeExtras e = deepEscapeExtras(*picture, picture->pixelOffset(column, row), counts[column]);
        EXPECT_EQ(smooth[column], e.smooth);
        EXPECT_EQ(distance[column], static_cast<float>(e.distance));
        EXPECT_EQ(slope[column], e.slope);
    }
    EXPECT_GT(escaped, 0);
    // Asked for the smooth values alone, the row skips the derivative but
    // not a bit of the smooth values.
    std::vector<float> onlySmooth(kWidth, -1.0f);
    deepExtrasRow(*picture, row, kWidth, counts.data(), ExtrasRow{onlySmooth.data(), nullptr, nullptr});
    EXPECT_EQ(onlySmooth, smooth);
}

} // namespace

namespace {

// A reference on a minibrot's nucleus: its orbit passes through 0 every
// period, the pixels round the minibrot rebase again and again and take long
// approximation blocks.
TEST(DeepExtras, NextToAMinibrot) {
    const Nucleus nucleus = findNucleus(seahorseX(), seahorseY(), 5000);
    ASSERT_GT(nucleus.period, 10);
    expectExtrasCloseToDirect<512>({"minibrot of period " + std::to_string(nucleus.period),
                                    squareAround(nucleus.x, nucleus.y, DeepReal("2e-14")), 8000, 23});
}

} // namespace

namespace {

// The smooth values taken from where the counting saw each orbit escape
// against those of the second run (deepEscapeExtras), with every kernel: the
// escape point is the z that ended the count and the steps past it are
// finishExtras's in doubles, c being Z[1] + dc in doubles either way, so the
// two agree to within one step of a float (in practice to the bit).
struct EscapeCase {
    std::string name;
    PreciseRegion region;
    int limit;
};

float floatStep(float v) {
    return std::nextafter(std::fabs(v), INFINITY) - std::fabs(v);
}

TEST(DeepExtras, SmoothValuesFromTheCountingsEscapes) {
    const EscapeCase cases[] = {
        {"seahorse 1e-30", squareAround(seahorseX(), seahorseY(), DeepReal("1e-30")), 50000},
        {"c = i, 1e-100", squareAround(DeepReal("1e-101"), DeepReal(1) + DeepReal("3e-101"), DeepReal("1e-100")),
         3000},
        {"c = i, 1e-300", squareAround(DeepReal("2e-301"), DeepReal(1) - DeepReal("1e-301"), DeepReal("1e-300")),
         3000},
        // Outside the set: the reference escapes with the pixels, whose dz is
        // still far below the doubles' range when they do.
        {"escaping, 1e-300", squareAround(DeepReal("0.3"), DeepReal("0.01"), DeepReal("1e-300")), 1000},
    };
    constexpr int width = 37, height = 5; // not a multiple of any lane count
    // Without a table the vector kernels step the pixels in cohorts, with one
    // each lane on its own: both loops must hand out the escapes.
    for (const EscapeCase &c : cases) {
        for (const bool useBla : {true, false}) {
            const auto picture = buildDeepPicture(c.region, width, height, c.limit, useBla);
            for (const RowKernel kernel :
                 {RowKernel::pointwise, RowKernel::scalar, RowKernel::avx2, RowKernel::avx512}) {
                if (!rowKernelSupported(kernel))
                    continue;
                SCOPED_TRACE(c.name + (useBla ? ", table, " : ", no table, ") + rowKernelName(kernel));
                int escaped = 0;
                for (int row = 0; row < height; ++row) {
                    std::vector<int> plain(width, -1), counts(width, -1);
                    countDeepRowWith(kernel, *picture, row, width, plain.data());
                    const std::complex<double> untouched(NAN, NAN);
                    std::vector<std::complex<double>> escapes(width, untouched);
                    countDeepRowWith(kernel, *picture, row, width, counts.data(), escapes.data());
                    ASSERT_EQ(counts, plain) << "row " << row;
                    std::vector<float> smooth(width, -1.0f);
                    deepSmoothRow(*picture, row, width, counts.data(), escapes.data(), smooth.data());
                    for (int column = 0; column < width; ++column) {
                        SCOPED_TRACE("pixel " + std::to_string(column) + "," + std::to_string(row));
                        if (counts[column] >= c.limit) {
                            EXPECT_TRUE(std::isnan(escapes[column].real()));
                            EXPECT_EQ(smooth[column], static_cast<float>(c.limit));
                            continue;
                        }
                        ++escaped;
                        EXPECT_GT(std::norm(escapes[column]), 4.0);
                        ExtrasWanted onlySmooth;
                        onlySmooth.distance = onlySmooth.slope = false;
                        const float expected =
                            deepEscapeExtras(*picture, picture->pixelOffset(column, row), counts[column], onlySmooth)
                                .smooth;
                        EXPECT_NEAR(smooth[column], expected, floatStep(expected));
                    }
                }
                EXPECT_GT(escaped, 0);
            }
        }
    }
}

} // namespace
