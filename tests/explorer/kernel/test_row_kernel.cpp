// The row kernels against the plain loop on the cases that whole pictures do
// not reach: every row width up to a few vectors, degenerate coordinates and
// limits, orbits that creep past a cycle for hundreds of thousands of steps;
// and the choice of the kernel the row routine uses. The comparison over whole
// views is in test_row_kernel_views.cpp.
#include "explorer/picture/color_context.h"
#include "explorer/kernel/count_function.h"
#include "explorer/kernel/escape_extras.h"
#include "explorer/picture/row.h"
#include "explorer/kernel/row_kernel.h"
#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include "support/plain_escape_time.h"
#include "support/row_comparison.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(RowKernels, EveryWidthUpToSeveralVectors) {
    // Rows end at every position within the lanes of every kernel, at a low
    // limit (the pixels never leave the sweep of adjacent pixels) and a higher
    // one (survivors are handed to lanes and refilled).
    const double ci = 0.1;
    for (int width = 1; width <= 70; ++width) {
        LinearMap xMap;
        xMap.set(0.0, width, -1.9, 0.4);
        for (int limit : {100, 400}) {
            std::vector<int> expected(static_cast<std::size_t>(width));
            for (int column = 0; column < width; ++column)
                expected[column] = plainEscapeTime(xMap.map(column), ci, limit);
            for (RowKernel kernel : supportedKernels())
                compareRow(kernel, xMap, ci, width, limit, expected,
                           "width " + std::to_string(width) + ", limit " + std::to_string(limit));
        }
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
        for (int limit : {1, 17, 200, 300}) {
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
    // hundreds of thousands of iterations, before it escapes. A tolerance in the
    // cycle test (down to about 1e-8 here) would call these points inside.
    const struct {
        double cr, ci;
        int expected;
    } points[] = {{0.25 + 1e-6, 0.0, 3140}, {0.25 + 1e-8, 0.0, 31414}, {0.25 + 1e-10, 0.0, 314157},
                  {-0.75, 1e-4, 31417}};
    const int limit = 1000000;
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
    // Points inside the set would take two billion iterations each at this
    // limit. Those well inside the cardioid and the period-2 disc are
    // recognised without a step; the period-3 and period-4 discs are left to
    // cycle detection, which must end them just as surely. The escaping points
    // keep their counts.
    const struct {
        double from, to, ci;
        int width;
    } rows[] = {{-1.2, 0.2, 0.05, 24}, {-0.13, -0.115, 0.7449, 9}, {-1.315, -1.305, 0.001, 9}};
    for (const auto &r : rows) {
        LinearMap xMap;
        xMap.set(0.0, r.width, r.from, r.to);
        for (RowKernel kernel : supportedKernels()) {
            if (kernel == RowKernel::pointwise)
                continue; // no cycle detection: this would run for hours
            std::vector<int> counts(r.width);
            countRowWith(kernel, xMap, r.ci, r.width, INT_MAX, counts.data());
            for (int column = 0; column < r.width; ++column) {
                const double cr = xMap.map(column);
                const int escaped = plainEscapeTime(cr, r.ci, 10000);
                const int expected = escaped < 10000 ? escaped : INT_MAX;
                EXPECT_EQ(counts[column], expected) << rowKernelName(kernel) << " at " << cr << " + " << r.ci << "i";
            }
        }
    }
}

TEST(RowKernels, PointsAroundTheEdgeOfTheRecognisedInterior) {
    // Points whose cycle multiplier is close to the bound up to which the
    // kernels call a point inside without iterating it (0.999), on either side
    // of it, all around the cardioid and the period-2 disc: short rows of
    // neighbouring points, compared with the plain loop at a high limit.
    const int limit = 100000;
    const int width = 3;
    const double pi = 3.14159265358979323846;
    for (double radius : {0.998, 0.999, 0.9995}) {
        for (int k = 0; k < 24; ++k) {
            const double angle = 2.0 * pi * (k + 0.5) / 24.0;
            const double mr = radius * std::cos(angle), mi = radius * std::sin(angle);
            // Cardioid: c = m/2 - m^2/4; period-2 disc: c = -1 + m/4.
            const double cardioid[2] = {mr / 2 - (mr * mr - mi * mi) / 4, mi / 2 - mr * mi / 2};
            const double disc[2] = {-1.0 + mr / 4, mi / 4};
            for (const double *c : {cardioid, disc}) {
                LinearMap xMap;
                xMap.set(0.0, width, c[0] - 1e-9, c[0] + 2e-9);
                std::vector<int> expected(width);
                for (int column = 0; column < width; ++column)
                    expected[column] = plainEscapeTime(xMap.map(column), c[1], limit);
                const std::string where = "multiplier " + std::to_string(radius) + " at angle " + std::to_string(k);
                for (RowKernel kernel : supportedKernels())
                    if (kernel != RowKernel::pointwise)
                        compareRow(kernel, xMap, c[1], width, limit, expected, where);
            }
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
// it is, cells and pixels are those of the plain loop, and the extras those of
// the second pass over the counted row.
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

TEST_F(RowRoutineWithEachKernel, CountsWithTheExtrasTheSecondPassGives) {
    struct Case {
        const char *name;
        int width, height, limit;
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        // Rows crossing the cardioid (pixels recognised without a step), the
        // bulbs (cycles found) and long escaping orbits, at a limit that
        // sends survivors to the lanes.
        {"bulbs and long orbits", 53, 7, 3000, -1.8, 0.45, -0.1, 0.75},
        // Rows wide enough to fill the batch of escaped orbits many times
        // over, by swept vectors and by single orbits in every order (one
        // batch filled to the brim by a vector, then an orbit from the lanes).
        {"wide rows of the whole set", 1920, 6, 1000, -2.2, 0.8, -0.6, 0.6},
        // A limit the sweep runs to: lanes that escaped early go on beside
        // the others for up to 200 steps, past infinity to NaN, and must
        // still hand out the orbit as it was near their escape.
        {"rows swept to the limit", 700, 5, 200, -2.2, 0.8, -0.9, 0.9},
    };
    for (const Case &c : cases) {
        MandelbrotView view;
        view.maxIterations = c.limit;
        view.updateMapping(c.width, c.height);
        ASSERT_TRUE(view.setRegion(c.x0, c.y0, c.x1, c.y1));
        ColorContext colors;
        colors.prepare(view);
        const int width = c.width;
        for (bool derivative : {false, true}) {
            for (RowKernel kernel : supportedKernels()) {
                ASSERT_TRUE(selectRowKernel(kernel));
                const std::string where =
                    std::string(c.name) + ", " + rowKernelName(kernel) + (derivative ? ", all extras" : ", smooth");
                for (int row = 0; row < c.height; ++row) {
                    std::vector<int> counts(width, -1);
                    std::vector<float> smooth(width, -1.0f), distance(width, -1.0f), slope(width, -1.0f);
                    const ExtrasRow extras{smooth.data(), derivative ? distance.data() : nullptr,
                                           derivative ? slope.data() : nullptr};
                    std::vector<std::uint32_t> pixels(width, 0);
                    computeRow(view, colors, computeCount, row, width, counts.data(), extras, pixels.data());
                    std::vector<int> expected(width);
                    for (int column = 0; column < width; ++column)
                        expected[column] = plainEscapeTime(view.xMap(column), view.yMap(row), c.limit);
                    ASSERT_EQ(counts, expected) << where << ", row " << row;
                    std::vector<float> smooth2(width, -1.0f), distance2(width, -1.0f), slope2(width, -1.0f);
                    extrasRow(view.xMap, view.yMap(row), width, c.limit, expected.data(),
                              ExtrasRow{smooth2.data(), derivative ? distance2.data() : nullptr,
                                        derivative ? slope2.data() : nullptr});
                    EXPECT_EQ(smooth, smooth2) << where << ", row " << row;
                    EXPECT_EQ(distance, distance2) << where << ", row " << row;
                    EXPECT_EQ(slope, slope2) << where << ", row " << row;
                }
            }
        }
    }
}

// Orbits that leave the extras' radius within a step or two of their escape:
// a c between 2 and that radius escapes in the first step and leaves the
// radius in the next ones, a c beyond it leaves in the first step itself.
// Lanes that store their orbits only in some steps must still hand out each
// one at or after its escape, or the batch would count its steps wrongly.
TEST(RowKernels, ExtrasOfOrbitsThatLeaveTheRadiusAtOnce) {
    const struct {
        const char *name;
        double x0, x1, ci;
    } rows[] = {
        {"c between 2 and the radius", -3000.0, 3000.0, 0.5},
        {"c about the radius", -70000.0, 70000.0, 100.0},
        {"c far beyond it", -1e12, 1e12, -3e11},
    };
    const int width = 61, limit = 50;
    for (const auto &r : rows) {
        LinearMap xMap;
        xMap.set(0.0, width, r.x0, r.x1);
        std::vector<int> expected(width);
        for (int column = 0; column < width; ++column)
            expected[column] = plainEscapeTime(xMap.map(column), r.ci, limit);
        for (bool derivative : {false, true}) {
            std::vector<float> smooth2(width, -1.0f), distance2(width, -1.0f), slope2(width, -1.0f);
            extrasRow(xMap, r.ci, width, limit, expected.data(),
                      ExtrasRow{smooth2.data(), derivative ? distance2.data() : nullptr,
                                derivative ? slope2.data() : nullptr});
            for (RowKernel kernel : supportedKernels()) {
                const std::string where =
                    std::string(r.name) + ", " + rowKernelName(kernel) + (derivative ? ", all extras" : ", smooth");
                std::vector<int> counts(width, -1);
                std::vector<float> smooth(width, -1.0f), distance(width, -1.0f), slope(width, -1.0f);
                countRowWithExtras(kernel, xMap, r.ci, width, limit, counts.data(),
                                   ExtrasRow{smooth.data(), derivative ? distance.data() : nullptr,
                                             derivative ? slope.data() : nullptr});
                ASSERT_EQ(counts, expected) << where;
                EXPECT_EQ(smooth, smooth2) << where;
                EXPECT_EQ(distance, distance2) << where;
                EXPECT_EQ(slope, slope2) << where;
            }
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
