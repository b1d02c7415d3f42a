// The colouring extras of the double regime: continuity of the smooth value
// across the count's changes, the distance estimate against finite
// differences of direct high-precision iteration, and the row routine's
// handling of the set's points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "explorer/kernel/escape_extras.h"
#include "explorer/kernel/escape_time.h"
#include "explorer/kernel/extras_lanes.h"
#include "explorer/kernel/row_kernel.h"
#include "explorer/view/support/direct_extras.h"

// The batch is finished at widths this build has no registers for; the
// compiler's note on passing such vectors does not matter inside a test.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Along a line of points whose counts change many times, wherever the
// points are close enough to resolve the smooth value (it changes by less
// than 0.05 between the neighbours on either side), it also changes by far
// less than 1 across the count's step: no bands. Near the set, where it
// grows without bound, the sampling cannot tell, so those steps are skipped.
TEST(EscapeExtras, SmoothValueIsContinuousAcrossCountChanges) {
    struct Line {
        double r0, i0, r1, i1;
    };
    const Line lines[] = {
        {-2.0, 0.5, -0.8, 0.2},    // from far out towards the period-2 bulb
        {-0.75, 0.6, -0.75, 0.02}, // down into the seahorse valley
        {0.5, 0.0, 0.26, 0.0},     // towards the cusp
    };
    constexpr int kPoints = 20000;
    constexpr int kLimit = 100000;
    for (const Line &line : lines) {
        SCOPED_TRACE(std::to_string(line.r0) + "," + std::to_string(line.i0));
        std::vector<int> counts;
        std::vector<double> smooth;
        for (int k = 0; k <= kPoints; ++k) {
            const double t = static_cast<double>(k) / kPoints;
            const double cr = line.r0 + t * (line.r1 - line.r0), ci = line.i0 + t * (line.i1 - line.i0);
            const int count = escapeTime(cr, ci, kLimit);
            counts.push_back(count);
            smooth.push_back(count < kLimit ? escapeExtras(cr, ci, count).smooth : NAN);
            if (count < kLimit) {
                EXPECT_GT(smooth.back(), count - 1.0);
                EXPECT_LT(smooth.back(), count + 2.0);
            }
        }
        int changes = 0;
        double worstJump = 0.0;
        for (int k = 1; k + 2 <= kPoints; ++k) {
            if (std::abs(counts[k + 1] - counts[k]) != 1 || counts[k + 1] >= kLimit || counts[k] >= kLimit ||
                counts[k - 1] >= kLimit || counts[k + 2] >= kLimit)
                continue;
            const double jump = std::fabs(smooth[k + 1] - smooth[k]);
            const double around =
                std::max(std::fabs(smooth[k] - smooth[k - 1]), std::fabs(smooth[k + 2] - smooth[k + 1]));
            if (around >= 0.05)
                continue;
            ++changes;
            worstJump = std::max(worstJump, jump);
        }
        EXPECT_GT(changes, 15) << "the line crosses too few bands to prove anything";
        EXPECT_LT(worstJump, 0.1);
    }
}

TEST(EscapeExtras, DistanceAgreesWithFiniteDifferencesOfDirectIteration) {
    struct Point {
        const char *x, *y;
    };
    // Points at counts from a few to some thousands, near filaments and bulbs.
    const Point points[] = {
        {"-0.75", "0.1"}, {"-0.7436438870", "0.1318259042"}, {"0.2501", "0.0"},
        {"-1.7690", "0.0056"}, {"-0.1011", "0.9563"}, {"0.4", "0.3"}, {"-2.1", "0.0"},
    };
    for (const Point &p : points) {
        SCOPED_TRACE(std::string(p.x) + " + i " + p.y);
        const double cr = std::stod(p.x), ci = std::stod(p.y);
        const int count = escapeTime(cr, ci, 1 << 20);
        ASSERT_LT(count, 1 << 20);
        const EscapeExtras kernel = escapeExtras(cr, ci, count);
        // A step far below the distance, where z is linear in c.
        const DirectExtras direct =
            directExtras(DeepReal(cr), DeepReal(ci), 1 << 20, DeepReal(kernel.distance * 1e-6));
        ASSERT_TRUE(direct.escaped);
        EXPECT_NEAR(kernel.smooth, direct.smooth, 1e-3);
        EXPECT_NEAR(kernel.distance / direct.distance, 1.0, 1e-4) << kernel.distance << " vs " << direct.distance;
    }
}

// finishExtras against its formulas in long double, from orbits just
// escaped (|z| a little above 2) to far out, all round the circle: the steps
// past the escape, the smooth value to within rounding to a float, the
// distance to 1e-9 (double rounding of a few dozen operations).
TEST(EscapeExtras, ValuesMatchTheirFormulasInLongDouble) {
    const double cs[][2] = {{-2.1, 0.0}, {0.4, 0.3}, {-0.75, 0.1}, {0.26, 0.0}, {-1.77, 0.005}, {300.0, -700.0}};
    const double radii[] = {2.0000001, 2.5, 3.7, 5.9, 100.0, 1e5, 1e150};
    const int steps = 37;
    for (const auto &c : cs)
        for (double radius : radii)
            for (int k = 0; k < 16; ++k) {
                const double angle = 0.4 * k;
                const double zr = radius * std::cos(angle), zi = radius * std::sin(angle);
                const double dr = 1234.5, di = -987.25;
                SCOPED_TRACE(std::to_string(radius) + " at " + std::to_string(angle) + ", c " + std::to_string(c[0]));
                const EscapeExtras got = finishExtras(zr, zi, dr, di, 1.0, steps, c[0], c[1]);
                long double x = zr, y = zi, u = dr, v = di;
                int n = steps;
                for (int step = 0; step < kExtrasMaxSteps && x * x + y * y <= 65536.0L * 65536.0L; ++step, ++n) {
                    const long double nu = 2 * (x * u - y * v) + 1, nv = 2 * (x * v + y * u);
                    const long double nx = x * x - y * y + c[0], ny = 2 * x * y + c[1];
                    x = nx, y = ny, u = nu, v = nv;
                }
                const long double r = std::sqrt(x * x + y * y);
                const long double smooth = n + 1 - std::log2(std::log2(r));
                const long double distance = 2 * r * std::log(r) / std::sqrt(u * u + v * v);
                const long double slope = std::atan2(y * u - x * v, x * u + y * v);
                const double floatStep = std::nextafter(static_cast<float>(smooth), 1e30f) - static_cast<float>(smooth);
                EXPECT_NEAR(got.smooth, static_cast<double>(smooth), 1e-9 + floatStep);
                EXPECT_NEAR(got.distance / static_cast<double>(distance), 1.0, 1e-9);
                // A float's rounding of an angle up to pi, and a little.
                EXPECT_NEAR(got.slope, static_cast<double>(slope), 3e-7);
            }
}

// Orbit ends the lanes' own logarithm and arc tangent are not made for: the
// derivative's square leaving the doubles (either way), no derivative at all,
// |z|^2 beyond the doubles, and directions along the axes (the series'
// edges). Each gets the formulas' values, to a float's or 1e-9's rounding.
TEST(EscapeExtras, OrbitsAtTheEdgesOfTheLanesRangesGetTheFormulasValues) {
    struct Case {
        const char *name;
        double zr, zi, dr, di;
    };
    const Case cases[] = {
        {"huge derivative", 3e4, -2e4, 1e200, -3e199},
        {"tiny derivative", 7e4, 1e4, 1e-160, 2e-161},
        {"no derivative", 9e4, 2e4, 0.0, 0.0},
        {"|z|^2 beyond the doubles", 1e160, -1e159, 5.0, 1.0},
        {"along the real axis", -7e4, 0.0, 3.0, 0.0},
        {"along the imaginary axis", 0.0, 8e4, 0.0, -2.0},
        {"on the diagonal", 5e4, 5e4, 1.0, -1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Already beyond kExtrasRadius: no step is made.
        const EscapeExtras got = finishExtras(c.zr, c.zi, c.dr, c.di, 1.0, 100, 0.1, 0.2);
        const long double x = c.zr, y = c.zi, u = c.dr, v = c.di;
        const long double r = std::hypot(x, y);
        const long double smooth = 101 - std::log2(std::log2(r));
        EXPECT_NEAR(got.smooth, static_cast<double>(smooth), 1e-5);
        const long double derivative = std::hypot(u, v);
        if (derivative == 0)
            EXPECT_TRUE(std::isinf(got.distance));
        else
            EXPECT_NEAR(got.distance / static_cast<double>(2 * r * std::log(r) / derivative), 1.0, 1e-9);
        const long double slope = std::atan2(y * u - x * v, x * u + y * v);
        EXPECT_NEAR(got.slope, std::isfinite(static_cast<double>(slope)) ? static_cast<double>(slope) : 0.0, 3e-7);
    }
}

// The lanes of a batch are independent: whatever the vector width and
// whatever stands beside an orbit (orbits taking the formulas, a batch that
// fills no whole vector), each orbit gets the bits finishExtras gives it
// alone. This is what makes a kernel's extras equal the second pass's.
TEST(EscapeExtras, EveryVectorWidthGivesEachOrbitOfABatchItsOwnBits) {
    using namespace extras_lanes;
    EscapedOrbits<64> orbits;
    const int kOrbits = 37;
    for (int k = 0; k < kOrbits; ++k) {
        const double angle = 0.7 * k, radius = k % 5 == 0 ? 1e160 : 2.0 + 0.37 * k;
        const double dr = k % 7 == 3 ? 1e200 : 10.0 + k, di = k % 11 == 4 ? 0.0 : -3.0 * k;
        orbits.add(k, 20 + k, 20 + k + k % 3, radius * std::cos(angle), radius * std::sin(angle), dr, di,
                   -0.5 + 0.01 * k, 0.3 - 0.02 * k);
    }
    const auto finish = [&](auto finisher) {
        EscapedOrbits<64> copy = orbits;
        finisher(copy);
        return copy;
    };
    const EscapedOrbits<64> byWidth[] = {
        finish([](EscapedOrbits<64> &o) { finishOrbits<1, true, PortableLanes<1>>(o, 1.0, true, true); }),
        finish([](EscapedOrbits<64> &o) { finishOrbits<2, true, PortableLanes<2>>(o, 1.0, true, true); }),
        finish([](EscapedOrbits<64> &o) { finishOrbits<4, true, PortableLanes<4>>(o, 1.0, true, true); }),
        finish([](EscapedOrbits<64> &o) { finishOrbits<8, true, PortableLanes<8>>(o, 1.0, true, true); }),
    };
    for (int k = 0; k < kOrbits; ++k) {
        SCOPED_TRACE(k);
        const EscapeExtras alone = finishExtras(orbits.zr[k], orbits.zi[k], orbits.dr[k], orbits.di[k], 1.0,
                                                static_cast<int>(orbits.steps[k]), orbits.cr[k], orbits.ci[k],
                                                ExtrasWanted(), static_cast<int>(orbits.past[k]));
        for (const EscapedOrbits<64> &o : byWidth) {
            EXPECT_EQ(static_cast<float>(o.smooth[k]), alone.smooth);
            EXPECT_EQ(o.distance[k], alone.distance);
            EXPECT_EQ(static_cast<float>(o.slope[k]), alone.slope);
        }
    }
}

TEST(EscapeExtras, RowGivesEachPixelItsExtrasAndTheSetItsOwnValues) {
    LinearMap xMap;
    xMap.set(0.0, 64.0, -2.0, 0.5);
    const double ci = 0.1;
    const int limit = 500;
    std::vector<int> counts(64);
    countRowWith(RowKernel::pointwise, xMap, ci, 64, limit, counts.data());
    std::vector<float> smooth(64, -1.0f), distance(64, -1.0f), slope(64, -9.0f);
    ExtrasRow out{smooth.data(), distance.data(), slope.data()};
    extrasRow(xMap, ci, 64, limit, counts.data(), out);
    int inside = 0;
    for (int c = 0; c < 64; ++c) {
        SCOPED_TRACE(c);
        if (counts[c] == limit) {
            ++inside;
            EXPECT_EQ(smooth[c], static_cast<float>(limit));
            EXPECT_EQ(distance[c], 0.0f);
            EXPECT_EQ(slope[c], 0.0f);
            continue;
        }
        const EscapeExtras e = escapeExtras(xMap.map(c), ci, counts[c]);
        EXPECT_EQ(smooth[c], e.smooth);
        EXPECT_FLOAT_EQ(distance[c], static_cast<float>(e.distance / xMap.factor));
        EXPECT_EQ(slope[c], e.slope);
        EXPECT_GT(distance[c], 0.0f);
    }
    EXPECT_GT(inside, 0);
    // Only the arrays asked for are written.
    std::vector<float> onlySmooth(64, -1.0f);
    extrasRow(xMap, ci, 64, limit, counts.data(), ExtrasRow{onlySmooth.data(), nullptr, nullptr});
    EXPECT_EQ(onlySmooth, smooth);
}

} // namespace
