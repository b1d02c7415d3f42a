// The row kernels against the plain loop. The vector kernels run many pixels per
// instruction, hand finished lanes new pixels, and stop orbits that repeat bit for
// bit; none of that may change a single count. So every kernel this processor
// runs is compared with the plain loop over whole pictures of several views
// (home, seahorse valley, a deep zoom near 1e-13, the antenna and cusp where
// orbits settle slowly) at limits from 1 to 100000, over every row width up to a
// few vectors, and over degenerate inputs.
#include "explorer/core/color_context.h"
#include "explorer/core/count_function.h"
#include "explorer/core/row.h"
#include "explorer/core/row_kernel.h"
#include "explorer/core/view.h"

#include <gtest/gtest.h>

#include "support/plain_escape_time.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

std::vector<RowKernel> supportedKernels() {
    std::vector<RowKernel> kernels;
    for (int index = 0; index < kRowKernelCount; ++index) {
        const RowKernel kernel = static_cast<RowKernel>(index);
        if (rowKernelSupported(kernel))
            kernels.push_back(kernel);
    }
    return kernels;
}

// Counts one row with the kernel and compares it with the plain loop's counts;
// reports the first few differences. Returns the number of differences.
int compareRow(RowKernel kernel, const LinearMap &xMap, double ci, int width, int limit,
               const std::vector<int> &expected, const std::string &where) {
    // Guard cells on both sides catch writes outside the row.
    std::vector<int> counts(static_cast<std::size_t>(width) + 2, -7);
    countRowWith(kernel, xMap, ci, width, limit, counts.data() + 1);
    int differences = 0;
    if (counts.front() != -7 || counts.back() != -7) {
        ADD_FAILURE() << rowKernelName(kernel) << " wrote outside the row: " << where;
        ++differences;
    }
    for (int column = 0; column < width; ++column) {
        if (counts[column + 1] == expected[column])
            continue;
        if (++differences <= 3)
            ADD_FAILURE() << rowKernelName(kernel) << ", " << where << ", column " << column << " (c = "
                          << xMap.map(column) << " + " << ci << "i): " << counts[column + 1] << " instead of "
                          << expected[column];
    }
    return differences;
}

struct ViewCase {
    const char *name;
    Region region;
    int width, height;
    std::vector<int> limits;
};

void PrintTo(const ViewCase &c, std::ostream *os) {
    *os << c.name;
}

class KernelsMatchPlainLoop : public testing::TestWithParam<ViewCase> {};

TEST_P(KernelsMatchPlainLoop, OnEveryPixel) {
    const ViewCase &c = GetParam();
    MandelbrotView view;
    view.updateMapping(c.width, c.height);
    ASSERT_TRUE(view.setRegion(c.region));
    const std::vector<RowKernel> kernels = supportedKernels();
    std::vector<int> expected(static_cast<std::size_t>(c.width));
    for (int limit : c.limits) {
        int differences = 0;
        for (int row = 0; row < c.height && differences < 10; ++row) {
            const double ci = view.yMap(row);
            for (int column = 0; column < c.width; ++column)
                expected[column] = plainEscapeTime(view.xMap(column), ci, limit);
            const std::string where = std::string(c.name) + ", limit " + std::to_string(limit) + ", row " +
                                      std::to_string(row);
            for (RowKernel kernel : kernels)
                differences += compareRow(kernel, view.xMap, ci, c.width, limit, expected, where);
        }
        EXPECT_EQ(differences, 0) << c.name << " at limit " << limit;
    }
}

// Grid sizes are odd so that rows end inside a vector; they are kept small
// enough for the plain loop to finish quickly under the sanitizers.
INSTANTIATE_TEST_SUITE_P(
    Views, KernelsMatchPlainLoop,
    testing::Values(
        // Every limit around the sweep length, the check interval and the vector
        // widths, then the usual ones.
        ViewCase{"home", homeRegion, 61, 41, {1, 2, 3, 7, 8, 9, 16, 17, 31, 32, 33, 64, 65, 128, 1000}},
        ViewCase{"home at 100000", homeRegion, 23, 15, {100000}},
        // Long chaotic orbits next to slowly settling ones.
        ViewCase{"seahorse valley", {-0.7485, -0.7435, 0.098, 0.103}, 31, 23, {1000, 10000}},
        // Neighbouring pixels differ in the last bits of their coordinates; every
        // count is in the thousands.
        ViewCase{"deep zoom", {-0.74364388703723, -0.74364388703707, 0.13182590420528, 0.13182590420538}, 19, 13,
                 {5000, 100000}},
        // Near the cusp at 0.25 and the tip at -2 orbits settle very slowly or sit
        // on |z|^2 == 4; the real axis (row 0 maps to ci = 0 exactly here) gives
        // orbits with y == 0 throughout.
        ViewCase{"cusp", {0.2495, 0.2505, -0.0005, 0.0005}, 17, 11, {30000}},
        ViewCase{"antenna tip", {-2.0, -1.995, -0.0025, 0.0}, 33, 17, {1000, 20000}},
        // The period-2 disc and the cardioid touch here: period-1 and period-2
        // cycles side by side.
        ViewCase{"neck", {-0.7525, -0.7475, -0.0025, 0.0025}, 21, 15, {5000}}));

TEST(RowKernels, EveryWidthUpToSeveralVectors) {
    // Rows end at every position within the lanes of every kernel.
    const double ci = 0.1;
    for (int width = 1; width <= 70; ++width) {
        LinearMap xMap;
        xMap.set(0.0, width, -1.9, 0.4);
        std::vector<int> expected(static_cast<std::size_t>(width));
        for (int column = 0; column < width; ++column)
            expected[column] = plainEscapeTime(xMap.map(column), ci, 100);
        for (RowKernel kernel : supportedKernels())
            compareRow(kernel, xMap, ci, width, 100, expected, "width " + std::to_string(width));
    }
}

TEST(RowKernels, DegenerateCoordinates) {
    // Maps that produce infinities, NaN, huge and tiny values for every column.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const struct {
        double dstMin, dstMax, ci;
    } cases[] = {{-inf, 0.0, 0.0}, {0.0, inf, 0.0}, {nan, 0.0, 0.0}, {0.0, 0.25, nan}, {0.0, 0.25, inf},
                 {1e154, 1e155, 0.0}, {-1e300, 1e300, 1e300}, {-tiny, tiny, tiny}, {-2.0, -2.0, 0.0},
                 {0.0, 0.0, -0.0}, {-0.0, 0.0, 2.0}};
    const int width = 45;
    for (const auto &c : cases) {
        LinearMap xMap;
        xMap.set(0.0, width, c.dstMin, c.dstMax);
        for (int limit : {1, 17, 200}) {
            std::vector<int> expected(width);
            for (int column = 0; column < width; ++column)
                expected[column] = plainEscapeTime(xMap.map(column), c.ci, limit);
            const std::string where = "map " + std::to_string(c.dstMin) + ".." + std::to_string(c.dstMax) +
                                      ", ci " + std::to_string(c.ci) + ", limit " + std::to_string(limit);
            for (RowKernel kernel : supportedKernels())
                compareRow(kernel, xMap, c.ci, width, limit, expected, where);
        }
    }
}

TEST(RowKernels, OrbitsThatCreepPastACycleStillEscape) {
    // Just outside the cusp at 0.25 and the neck at -0.75 an orbit crawls past
    // the parabolic cycle in steps of about the distance to the set, for
    // hundreds of thousands of iterations, before it escapes. Any tolerance in
    // the cycle test would call these points inside.
    const struct {
        double cr, ci;
        int expected;
    } points[] = {{0.25 + 1e-6, 0.0, 3140},      {0.25 + 1e-8, 0.0, 31414}, {0.25 + 1e-10, 0.0, 314157},
                  {0.25 + 1e-12, 0.0, 3141625}, {-0.75, 1e-4, 31417},      {-0.75, 1e-5, 314160}};
    const int limit = 4000000;
    for (const auto &p : points) {
        ASSERT_EQ(plainEscapeTime(p.cr, p.ci, limit), p.expected);
        // A row of one point: the map sends column 0 to cr.
        LinearMap xMap;
        xMap.set(0.0, 1.0, p.cr, p.cr + 1.0);
        for (RowKernel kernel : supportedKernels()) {
            int count = -1;
            countRowWith(kernel, xMap, p.ci, 1, limit, &count);
            EXPECT_EQ(count, p.expected) << rowKernelName(kernel) << " at " << p.cr << " + " << p.ci << "i";
        }
    }
}

TEST(RowKernels, NonPositiveLimitsGiveZero) {
    LinearMap xMap;
    xMap.set(0.0, 20.0, -2.0, 0.5);
    for (RowKernel kernel : supportedKernels())
        for (int limit : {0, -1, -8, INT_MIN}) {
            std::vector<int> counts(20, 99);
            countRowWith(kernel, xMap, 0.0, 20, limit, counts.data());
            EXPECT_EQ(counts, std::vector<int>(20, 0)) << rowKernelName(kernel) << " limit " << limit;
        }
}

TEST(RowKernels, EmptyRowWritesNothing) {
    LinearMap xMap;
    for (RowKernel kernel : supportedKernels())
        for (int width : {0, -3}) {
            int cell = 99;
            countRowWith(kernel, xMap, 0.0, width, 100, &cell);
            EXPECT_EQ(cell, 99) << rowKernelName(kernel);
        }
}

TEST(RowKernels, LargestLimitEndsForOrbitsThatSettle) {
    // Points well inside the cardioid and the period-2 disc settle on a cycle
    // within a few hundred steps: cycle detection gives the limit at once instead
    // of two billion iterations each. The escaping points keep their counts.
    const int width = 24;
    LinearMap xMap;
    xMap.set(0.0, width, -1.2, 0.2);
    for (RowKernel kernel : supportedKernels()) {
        if (kernel == RowKernel::pointwise)
            continue; // no cycle detection: this would run for hours
        std::vector<int> counts(width);
        countRowWith(kernel, xMap, 0.05, width, INT_MAX, counts.data());
        for (int column = 0; column < width; ++column) {
            const double cr = xMap.map(column);
            const int escaped = plainEscapeTime(cr, 0.05, 10000);
            const int expected = escaped < 10000 ? escaped : INT_MAX;
            EXPECT_EQ(counts[column], expected) << rowKernelName(kernel) << " at " << cr;
        }
    }
}

TEST(RowKernelChoice, NamesRoundTrip) {
    for (int index = 0; index < kRowKernelCount; ++index) {
        const RowKernel kernel = static_cast<RowKernel>(index);
        RowKernel parsed = RowKernel::scalar;
        ASSERT_TRUE(rowKernelFromName(rowKernelName(kernel), parsed)) << rowKernelName(kernel);
        EXPECT_EQ(parsed, kernel);
    }
    RowKernel untouched = RowKernel::sse2;
    EXPECT_FALSE(rowKernelFromName("avx1024", untouched));
    EXPECT_FALSE(rowKernelFromName("", untouched));
    EXPECT_EQ(untouched, RowKernel::sse2);
}

TEST(RowKernelChoice, PortableKernelsRunEverywhereAndTheFastestIsSupported) {
    EXPECT_TRUE(rowKernelSupported(RowKernel::pointwise));
    EXPECT_TRUE(rowKernelSupported(RowKernel::scalar));
    EXPECT_TRUE(rowKernelSupported(fastestRowKernel()));
    EXPECT_NE(fastestRowKernel(), RowKernel::pointwise);
}

// The row routine hands computeCount rows to the selected kernel; whichever
// it is, cells and pixels are those of the plain loop.
class RowRoutineWithEachKernel : public testing::Test {
protected:
    void TearDown() override { selectRowKernel(fastestRowKernel()); }
};

TEST_F(RowRoutineWithEachKernel, ComputesThePlainLoopsCounts) {
    EXPECT_EQ(activeRowKernel(), fastestRowKernel());
    const int width = 77, height = 9;
    MandelbrotView view;
    view.maxIterations = 500;
    view.updateMapping(width, height);
    ASSERT_TRUE(view.setRegion(-1.5, 0.3, -0.6, 0.7));
    ColorContext colors;
    colors.prepare(view);
    for (RowKernel kernel : supportedKernels()) {
        ASSERT_TRUE(selectRowKernel(kernel));
        EXPECT_EQ(activeRowKernel(), kernel);
        std::vector<int> counts(width * height, -1);
        std::vector<std::uint32_t> pixels(width * height, 0);
        for (int row = 0; row < height; ++row)
            computeRow(view, colors, computeCount, row, width, &counts[row * width], &pixels[row * width]);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const int expected = plainEscapeTime(view.xMap(column), view.yMap(row), 500);
                ASSERT_EQ(counts[row * width + column], expected) << rowKernelName(kernel);
                ASSERT_EQ(pixels[row * width + column], colors.pixelColor(expected)) << rowKernelName(kernel);
            }
    }
}

TEST_F(RowRoutineWithEachKernel, UnsupportedKernelIsRefused) {
    for (int index = 0; index < kRowKernelCount; ++index) {
        const RowKernel kernel = static_cast<RowKernel>(index);
        if (rowKernelSupported(kernel))
            continue;
        const RowKernel before = activeRowKernel();
        EXPECT_FALSE(selectRowKernel(kernel)) << rowKernelName(kernel);
        EXPECT_EQ(activeRowKernel(), before);
    }
}

} // namespace
