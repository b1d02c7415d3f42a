// The perturbation kernel against direct iteration in high precision, on
// sampled pixels of deep views, with and without bilinear approximation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/view/support/deep_views.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Comparison {
    int samples = 0;
    int equal = 0;
    // Differences beyond a few iterations, measured against the count.
    int worstExcess = 0;
    std::set<int> counts; // a picture of a few colours would prove little
};

// A few iterations, or two percent of high counts: next to the minibrot
// below, moving a point with a count near 6600 by 1e-29 (a millionth of its
// pixel) changes its count by 31, so the rounding of doubles alone moves such
// counts by dozens, whatever the method. At most one sample in a hundred may
// differ at all.
int allowed(int count) {
    return std::max(3, count / 50);
}

// Compares the kernel's counts with direct iteration on every step-th pixel.
Comparison compareSamples(const PreciseRegion &region, int limit, bool bla, int step) {
    const auto picture = buildDeepPicture(region, kWidth, kHeight, limit, bla);
    const int bits = gridBits(region) + 64;
    const DeepReal dx = (region.xMax - region.xMin) / kWidth;
    const DeepReal dy = (region.yMax - region.yMin) / kHeight;
    Comparison result;
    for (int row = step / 2; row < kHeight; row += step) {
        for (int column = step / 3; column < kWidth; column += step) {
            const int deep = deepEscapeTime(*picture, picture->pixelOffset(column, row));
            const int direct =
                preciseEscapeTime(region.xMin + column * dx, region.yMax - row * dy, limit, bits);
            ++result.samples;
            result.equal += deep == direct;
            result.worstExcess = std::max(result.worstExcess, std::abs(deep - direct) - allowed(direct));
            result.counts.insert(direct);
        }
    }
    return result;
}

struct DeepCase {
    std::string name;
    PreciseRegion region;
    int limit;
    int step;
    std::size_t distinctCounts = 10; // a picture of a few colours would prove little
};

void expectCloseToDirect(const DeepCase &c) {
    for (const bool bla : {false, true}) {
        SCOPED_TRACE(c.name + (bla ? " with bilinear approximation" : " without"));
        const Comparison r = compareSamples(c.region, c.limit, bla, c.step);
        EXPECT_GE(r.equal * 100, r.samples * 99) << r.equal << " of " << r.samples << " equal";
        EXPECT_LE(r.worstExcess, 0);
        EXPECT_GE(r.counts.size(), c.distinctCounts) << "too plain a view";
    }
}

TEST(DeepKernel, SeahorseSpiralAt1e20) {
    expectCloseToDirect({"seahorse 1e-20", squareAround(seahorseX(), seahorseY(), DeepReal("1e-20")), 12000, 9});
}

TEST(DeepKernel, MisiurewiczSpiralAt1e60) {
    // c = i is preperiodic: its neighbourhood turns in a spiral at every depth.
    expectCloseToDirect({"c = i, 1e-60", squareAround(DeepReal("1e-61"), DeepReal(1) + DeepReal("3e-61"),
                                                     DeepReal("1e-60")),
                         2000, 7});
}

TEST(DeepKernel, NextToAMinibrot) {
    // The reference sits on the nucleus, so its orbit passes through 0 every
    // period while the pixels round the minibrot escape.
    const Nucleus nucleus = findNucleus(seahorseX(), seahorseY(), 5000);
    ASSERT_GT(nucleus.period, 10);
    // The minibrot (of period 998, some 1e-15 across) and the filaments round it.
    for (const char *width : {"4e-15", "2e-14"}) {
        expectCloseToDirect({std::string("minibrot of period ") + std::to_string(nucleus.period) + ", " + width,
                             squareAround(nucleus.x, nucleus.y, DeepReal(width)), 8000, 9});
    }
}

TEST(DeepKernel, BelowTheDoubleRangeAt1e320) {
    // Offsets of 1e-320 underflow a double: only the wide exponent keeps them.
    expectCloseToDirect({"c = i, 1e-320", squareAround(DeepReal("2e-321"), DeepReal(1) - DeepReal("1e-321"),
                                                      DeepReal("1e-320")),
                         3000, 11});
}

TEST(DeepKernel, AThousandDecimalPlacesDeep) {
    // Offsets of 1e-1003 from the reference: far past the doubles' exponent.
    // Direct iteration with 3456 bits is slow, so few samples; the spiral's
    // counts change slowly at any depth.
    expectCloseToDirect({"c = i, 1e-1000", squareAround(DeepReal("2e-1001"), DeepReal(1) - DeepReal("1e-1001"),
                                                       DeepReal("1e-1000")),
                         3000, 37, 5});
}

// The vector kernels carry pixels in lanes and hand them back and forth to
// the one-pixel loop; every count must still be that loop's, also for pixels
// that rebase, take approximation blocks, leave the doubles or reach the limit.
TEST(DeepKernel, VectorKernelsCountEveryPixelAsOnePixelAtATime) {
    const Nucleus nucleus = findNucleus(seahorseX(), seahorseY(), 5000);
    const DeepCase cases[] = {
        {"seahorse 1e-20", squareAround(seahorseX(), seahorseY(), DeepReal("1e-20")), 12000, 0},
        {"minibrot 4e-15", squareAround(nucleus.x, nucleus.y, DeepReal("4e-15")), 8000, 0},
        {"c = i, 1e-60", squareAround(DeepReal("1e-61"), DeepReal(1) + DeepReal("3e-61"), DeepReal("1e-60")), 2000, 0},
        {"c = i, 1e-320", squareAround(DeepReal("2e-321"), DeepReal(1) - DeepReal("1e-321"), DeepReal("1e-320")),
         3000, 0},
        {"inside, 1e-20", squareAround(DeepReal("-0.1"), DeepReal("0.1"), DeepReal("1e-20")), 700, 0},
        // The reference escapes after 315 iterations while pixels in the
        // period-2 bulb run to the limit: lanes reach the orbit's end and
        // rebase there again and again, at every place of the orbit blocks.
        {"reference escaping first", squareAround(DeepReal("-0.75"), DeepReal("0.01"), DeepReal("1e-3")), 3000, 0},
    };
    // Widths that are not a multiple of any lane count. Without a table,
    // a row's last few pixels leave the cohorts for lanes of their own: the
    // narrow rows go there at once with the wider lanes, the wide ones only
    // after their cohorts have carried them a while.
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{53, 9}, Size{147, 3}}) {
        for (const RowKernel kernel : {RowKernel::avx2, RowKernel::avx512}) {
            if (!rowKernelSupported(kernel))
                continue;
            for (const DeepCase &c : cases) {
                for (const bool bla : {false, true}) {
                    SCOPED_TRACE(c.name + " " + rowKernelName(kernel) + (bla ? " with" : " without") +
                                 " approximation, " + std::to_string(size.width) + " wide");
                    const auto picture = buildDeepPicture(c.region, size.width, size.height, c.limit, bla);
                    int differing = 0;
                    for (int row = 0; row < size.height; ++row) {
                        std::vector<int> counts(static_cast<std::size_t>(size.width));
                        countDeepRowWith(kernel, *picture, row, size.width, counts.data());
                        for (int column = 0; column < size.width; ++column)
                            differing += counts[static_cast<std::size_t>(column)] !=
                                         deepEscapeTime(*picture, picture->pixelOffset(column, row));
                    }
                    EXPECT_EQ(differing, 0);
                }
            }
        }
    }
}

// Long rows keep dozens of pixels at one orbit index at a time, most of
// them in blocks that skip the tests; every other column or every third
// (as the window's coarse passes count them) must give the same counts, and
// the same escape points to the bit (the cohorts take a leaver's escape test
// themselves rather than in the one-pixel loop).
TEST(DeepKernel, VectorKernelsCountLongRowsAndColumnStepsAsOnePixelAtATime) {
    struct Columns {
        int first, step;
    };
    const PreciseRegion spiral =
        squareAround(DeepReal("-0.74364388703715"), DeepReal("0.13182590420533"), DeepReal("1e-12"));
    constexpr int width = 300, height = 3, limit = 4000;
    for (const bool bla : {false, true}) {
        const auto picture = buildDeepPicture(spiral, width, height, limit, bla);
        for (const RowKernel kernel : {RowKernel::avx2, RowKernel::avx512}) {
            if (!rowKernelSupported(kernel))
                continue;
            for (const Columns columns : {Columns{0, 1}, Columns{1, 2}, Columns{2, 3}}) {
                SCOPED_TRACE(std::string(rowKernelName(kernel)) + " from " + std::to_string(columns.first) +
                             " by " + std::to_string(columns.step) + (bla ? " with" : " without") +
                             " approximation");
                int differing = 0, counted = 0, escapedElsewhere = 0;
                for (int row = 0; row < height; ++row) {
                    int counts[width], alone[width];
                    std::fill(counts, counts + width, -1);
                    const std::complex<double> untouched(NAN, NAN);
                    std::vector<std::complex<double>> escapes(width, untouched), aloneEscapes(width, untouched);
                    countDeepColumnsWith(kernel, *picture, row, columns.first, columns.step, width, counts, nullptr,
                                         escapes.data());
                    countDeepColumnsWith(RowKernel::pointwise, *picture, row, columns.first, columns.step, width,
                                         alone, nullptr, aloneEscapes.data());
                    for (int column = 0; column < width; ++column) {
                        const bool mine = column >= columns.first && (column - columns.first) % columns.step == 0;
                        if (!mine) {
                            differing += counts[column] != -1;
                            continue;
                        }
                        ++counted;
                        differing += counts[column] != deepEscapeTime(*picture, picture->pixelOffset(column, row));
                        const std::complex<double> &e = escapes[column], &a = aloneEscapes[column];
                        const bool same = std::memcmp(&e, &a, sizeof e) == 0;
                        escapedElsewhere += !same;
                    }
                }
                EXPECT_EQ(differing, 0) << "of " << counted;
                EXPECT_EQ(escapedElsewhere, 0) << "of " << counted;
            }
        }
    }
}

TEST(DeepKernel, CountsOfTheLimitAndOfZeroLimit) {
    const PreciseRegion inside = squareAround(DeepReal("-0.1"), DeepReal("0.1"), DeepReal("1e-20"));
    const auto picture = buildDeepPicture(inside, 4, 4, 500);
    EXPECT_EQ(deepEscapeTime(*picture, picture->pixelOffset(1, 1)), 500);
    const auto none = buildDeepPicture(inside, 4, 4, 0);
    EXPECT_EQ(deepEscapeTime(*none, none->pixelOffset(1, 1)), 0);
}

TEST(DeepKernel, TablesForALimitOfOneMillionFit) {
    // The reference inside the set runs the full length.
    const PreciseRegion inside = squareAround(DeepReal("-0.1"), DeepReal("0.1"), DeepReal("1e-20"));
    const auto picture = buildDeepPicture(inside, 1920, 1080, 1'000'000);
    EXPECT_EQ(picture->orbitLast, 1'000'000);
    // 16 bytes per orbit value and the table well under that again.
    EXPECT_LT(picture->bytes(), std::size_t{64} << 20);
    RecordProperty("bytes", std::to_string(picture->bytes()));
    std::printf("orbit and table for limit 1,000,000: %zu bytes\n", picture->bytes());
}

} // namespace
