// The escape-time kernel and the two count functions. The kernel is unrolled, so
// besides known points it is compared with a plain loop over many random points,
// points near the set's boundary, degenerate inputs and every small limit.
#include "explorer/kernel/count_function.h"
#include "explorer/kernel/escape_time.h"

#include <gtest/gtest.h>

#include "support/plain_escape_time.h"

#include <climits>
#include <cmath>
#include <limits>
#include <random>

namespace {

struct KnownPoint {
    double cr, ci;
    int maxIterations;
    int expected;
};

class EscapeTimeKnown : public testing::TestWithParam<KnownPoint> {};

TEST_P(EscapeTimeKnown, GivesExpectedCount) {
    const KnownPoint &p = GetParam();
    EXPECT_EQ(escapeTime(p.cr, p.ci, p.maxIterations), p.expected);
}

INSTANTIATE_TEST_SUITE_P(Points, EscapeTimeKnown,
                         testing::Values(
                             // Inside the set: the limit is reached.
                             KnownPoint{0, 0, 128, 128}, KnownPoint{0.25, 0, 128, 128},
                             // The orbit settles at 2, where |z|^2 == 4 keeps iterating.
                             KnownPoint{-2, 0, 128, 128},
                             // |c|^2 == 4 does not escape at once.
                             KnownPoint{2, 0, 128, 2}, KnownPoint{0, 2, 128, 2}, KnownPoint{0, -2, 128, 2},
                             KnownPoint{3, 0, 128, 1}, KnownPoint{-0.75, 0.1, 128, 33},
                             // Limits that end inside the unrolled block and just around it.
                             KnownPoint{0, 0, 1, 1}, KnownPoint{0, 0, 7, 7}, KnownPoint{0, 0, 8, 8},
                             KnownPoint{0, 0, 9, 9}, KnownPoint{0, 0, 15, 15}, KnownPoint{0, 0, 16, 16},
                             KnownPoint{0, 0, 17, 17}, KnownPoint{-0.75, 0.1, 32, 32},
                             KnownPoint{-0.75, 0.1, 33, 33}, KnownPoint{-0.75, 0.1, 34, 33},
                             // Escaping points under the largest limit.
                             KnownPoint{3, 0, INT_MAX, 1}, KnownPoint{-0.75, 0.1, INT_MAX, 33}));

TEST(EscapeTime, NonPositiveLimitGivesZeroForEveryPoint) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double points[][2] = {{0, 0}, {-2, 0}, {3, 0}, {nan, 0}, {inf, -inf}, {0.3, 0.5}};
    const int limits[] = {0, -1, -5, -7, -8, -9, INT_MIN, INT_MIN + 7, INT_MIN + 8};
    for (const auto &p : points)
        for (int limit : limits)
            EXPECT_EQ(escapeTime(p[0], p[1], limit), 0) << p[0] << "," << p[1] << " limit " << limit;
}

TEST(EscapeTime, NaNAndInfinityEscapeAfterOneStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(escapeTime(nan, 0, 128), 1);
    EXPECT_EQ(escapeTime(0, nan, 128), 1);
    EXPECT_EQ(escapeTime(inf, 0, 128), 1);
    EXPECT_EQ(escapeTime(-inf, -inf, 128), 1);
}

// Every input, unrolled and plain loop agree: the property the renderer and any
// future vector kernel rely on.
class EscapeTimeMatchesPlainLoop : public testing::Test {
protected:
    void expectSame(double cr, double ci, int limit) {
        int unrolled = escapeTime(cr, ci, limit);
        int plain = plainEscapeTime(cr, ci, limit);
        if (unrolled != plain) {
            ADD_FAILURE() << "c = " << cr << " + " << ci << "i, limit " << limit << ": unrolled " << unrolled
                          << ", plain " << plain;
            ++mismatches;
        }
    }
    std::mt19937_64 random{20240601};
    int mismatches = 0;
};

TEST_F(EscapeTimeMatchesPlainLoop, RandomPointsAndLimits) {
    std::uniform_real_distribution<double> re(-2.5, 1.0), im(-1.5, 1.5);
    std::uniform_int_distribution<int> limit(0, 300);
    for (int i = 0; i < 100000 && mismatches < 10; ++i)
        expectSame(re(random), im(random), limit(random));
}

TEST_F(EscapeTimeMatchesPlainLoop, PointsNearTheBoundary) {
    // Close to the main cardioid and the period-2 disc the counts spread over the
    // whole range of limits, so every exit position within the unrolled block occurs.
    const double pi = std::acos(-1.0);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * pi), offset(-1e-3, 1e-3);
    std::uniform_int_distribution<int> limit(0, 300);
    for (int i = 0; i < 40000 && mismatches < 10; ++i) {
        double t = angle(random);
        double cardioidRe = 0.5 * std::cos(t) - 0.25 * std::cos(2 * t);
        double cardioidIm = 0.5 * std::sin(t) - 0.25 * std::sin(2 * t);
        expectSame(cardioidRe + offset(random), cardioidIm + offset(random), limit(random));
        expectSame(-1.0 + 0.25 * std::cos(t) + offset(random), 0.25 * std::sin(t) + offset(random), limit(random));
    }
}

TEST_F(EscapeTimeMatchesPlainLoop, DegenerateInputsAtEveryLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double big = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double values[] = {0.0, -0.0, 2.0, -2.0, 0.25, 1e-300, tiny, -tiny, 1e154, 1e200, big, -big, inf, -inf, nan};
    for (double cr : values)
        for (double ci : values)
            for (int limit = -2; limit <= 40; ++limit)
                expectSame(cr, ci, limit);
}

TEST_F(EscapeTimeMatchesPlainLoop, DeepOrbitsNearTheBoundary) {
    // A changed rounding (a fused multiply-add, reassociated terms) shows only in
    // long chaotic orbits: a grid over the home region at limit 1000 shows no
    // difference, while these points at limit 2000 show hundreds.
    const double pi = std::acos(-1.0);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * pi), offset(-1e-3, 1e-3);
    for (int i = 0; i < 10000 && mismatches < 10; ++i) {
        double t = angle(random);
        double cardioidRe = 0.5 * std::cos(t) - 0.25 * std::cos(2 * t);
        double cardioidIm = 0.5 * std::sin(t) - 0.25 * std::sin(2 * t);
        expectSame(cardioidRe + offset(random), cardioidIm + offset(random), 2000);
        expectSame(-1.0 + 0.25 * std::cos(t) + offset(random), 0.25 * std::sin(t) + offset(random), 2000);
    }
}

TEST(CountFunctions, ComputeCountStoresAndReturnsTheKernelsCount) {
    int cell = -42;
    EXPECT_EQ(computeCount(&cell, -0.75, 0.1, 128), 33);
    EXPECT_EQ(cell, 33);
    EXPECT_EQ(computeCount(&cell, 0, 0, 0), 0);
    EXPECT_EQ(cell, 0);
}

TEST(CountFunctions, StoredCountReturnsTheCellAndIgnoresPointAndLimit) {
    int cell = 77;
    EXPECT_EQ(storedCount(&cell, 0, 0, 128), 77);
    EXPECT_EQ(storedCount(&cell, 3, 0, 5), 77);
    EXPECT_EQ(cell, 77);
}

} // namespace
