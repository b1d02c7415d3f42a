// The block bounds of the deep vector loop: a pixel inside a block's bounds
// must pass every test of every step of the block (escape, rebase, leaving the
// doubles, the approximation gate), since the loop leaves those tests out.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "explorer/deep/bla_table.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/deep_step_bounds.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/support/deep_views.h"

namespace {

struct BoundsCase {
    std::string name;
    PreciseRegion region;
    int limit;
    bool bla;
};

// Which test of the one-pixel loop fires at the state after a step, if any.
const char *firedTest(double zr, double zi, double dr, double di, const double *gate, int m) {
    const double xr = zr + dr, xi = zi + di;
    const double r2 = xr * xr + xi * xi;
    const double d2 = dr * dr + di * di;
    if (!(r2 <= 4.0))
        return "escape";
    if (r2 < d2)
        return "rebase";
    if (d2 < 0x1p-800)
        return "narrow";
    if (gate && ((m - 1) & ((1 << kBlaDoubleLevel) - 1)) == 0 && d2 < gate[m])
        return "gate";
    return nullptr;
}

TEST(StepBounds, NoTestFiresInsideABlocksBounds) {
    const BoundsCase cases[] = {
        // Pixels escape after thousands of iterations with |dz| from 1e-12 to 1.
        {"spiral 1e-12", squareAround(DeepReal("-0.74364388703715"), DeepReal("0.13182590420533"), DeepReal("1e-12")),
         3000, false},
        // The reference on a nucleus: the orbit passes close to 0 once a period.
        {"minibrot 4e-15", squareAround(findNucleus(seahorseX(), seahorseY(), 5000).x,
                                        findNucleus(seahorseX(), seahorseY(), 5000).y, DeepReal("4e-15")),
         4000, true},
        // On the antenna |Z| comes close to 2: the escape test binds.
        {"antenna 1e-10", squareAround(DeepReal("-1.9"), DeepReal("0"), DeepReal("1e-10")), 3000, false},
        // dz far below the doubles' range at the start.
        {"c = i, 1e-320", squareAround(DeepReal("2e-321"), DeepReal(1) - DeepReal("1e-321"), DeepReal("1e-320")), 3000,
         false},
    };
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const BoundsCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = buildDeepPicture(c.region, 64, 64, c.limit, c.bla);
        const double *orbit = reinterpret_cast<const double *>(picture->orbitData());
        const double *gate = picture->blaGate();
        EXPECT_EQ(gate != nullptr, c.bla);
        const double dcBound = std::fabs(picture->columnOffset(0).toDouble()) +
                               std::fabs(picture->rowOffset(0).toDouble());
        StepBounds bounds(orbit, picture->orbitLast, gate, dcBound);
        // Whole blocks, then half blocks.
        for (const int length : {kStepBlock, kStepBlock / 2}) {
            SCOPED_TRACE(length);
            int blocks = 0, usable = 0;
            for (int m = 1; m + length < picture->orbitLast; m += length) {
                ++blocks;
                double up = 0.0, low = 0.0;
                if (length == kStepBlock)
                    bounds.of(m, up, low);
                else
                    bounds.ofHalf(m, up, low);
                if (!(up >= 0.0 && low <= up))
                    continue;
                ++usable;
                // dz on the bounds' edges: the largest |dr| + |di| allowed at 48
                // angles (one of them close to the way that grows most), the
                // smallest max(|dr|, |di|) at 16, there with a dc that cancels
                // as much of the first step as dc can; then the same on the
                // edges of the squares that the vector loop compares (|dz| a
                // factor up to sqrt(2) larger and smaller than those).
                double up2 = 0.0, low2 = 0.0;
                StepBounds::squared(up, low, up2, low2);
                for (int sample = 0; sample < 128; ++sample) {
                    const bool squares = sample >= 64;
                    const int at = sample % 64;
                    const bool largest = at < 48;
                    const double angle = 2 * std::numbers::pi * (largest ? at / 48.0 : (at - 48) / 16.0);
                    double dr = std::cos(angle), di = std::sin(angle);
                    double scale = 0.0;
                    if (squares)
                        scale = largest ? std::sqrt(up2) * (1.0 - 0x1p-50) : std::sqrt(low2) * (1.0 + 0x1p-50);
                    else
                        scale = largest ? up / (std::fabs(dr) + std::fabs(di))
                                        : low / std::max(std::fabs(dr), std::fabs(di));
                    dr *= scale;
                    di *= scale;
                    const double d2 = dr * dr + di * di;
                    if (squares ? !(d2 <= up2 && low2 <= d2)
                                : !(std::fabs(dr) + std::fabs(di) <= up && std::max(std::fabs(dr), std::fabs(di)) >= low))
                        continue;
                    double cr = 0.0, ci = 0.0;
                    if (largest) {
                        const double share = unit(random);
                        cr = dcBound * share * (unit(random) < 0.5 ? -1 : 1);
                        ci = dcBound * (1 - share) * (unit(random) < 0.5 ? -1 : 1);
                    } else {
                        const double tr = 2.0 * orbit[2 * m] + dr, ti = 2.0 * orbit[2 * m + 1] + di;
                        const double pr = tr * dr - ti * di, pi = tr * di + ti * dr;
                        const double fit = std::min(1.0, dcBound / (std::fabs(pr) + std::fabs(pi)));
                        cr = -pr * fit;
                        ci = -pi * fit;
                    }
                    for (int k = 0; k < length; ++k) {
                        const int at = m + k;
                        const double tr = 2.0 * orbit[2 * at] + dr;
                        const double ti = 2.0 * orbit[2 * at + 1] + di;
                        const double nr = tr * dr - ti * di + cr;
                        const double ni = tr * di + ti * dr + ci;
                        dr = nr;
                        di = ni;
                        const char *fired =
                            firedTest(orbit[2 * (at + 1)], orbit[2 * (at + 1) + 1], dr, di, gate, at + 1);
                        ASSERT_EQ(fired, nullptr)
                            << "block at " << m << ", step " << k + 1 << ", sample " << sample;
                    }
                }
            }
            // Bounds that never hold would make the loop test every step.
            EXPECT_GT(usable, blocks / 4) << usable << " of " << blocks;
        }
    }
}

// On a constant real orbit a real dz grows exactly as fast as the bounds
// allow for: from the largest dz allowed, the block ends just short of
// escaping (Z = 1.9), or, where dz changes sign at every step (Z = -0.9), of
// rebasing.
TEST(StepBounds, NoTestFiresWhereTheBoundsAreTight) {
    for (const double z : {1.9, -0.9}) {
        SCOPED_TRACE(z);
        constexpr int last = 4 * kStepBlock;
        std::vector<double> orbit(2 * (last + 1), 0.0);
        for (int m = 0; m <= last; ++m)
            orbit[2 * m] = z;
        StepBounds bounds(orbit.data(), last, nullptr, 0.0);
        double up = 0.0, low = 0.0;
        bounds.of(kStepBlock + 1, up, low);
        ASSERT_GT(up, low);
        for (const double start : {up, -up}) {
            double dr = start, di = 0.0;
            for (int k = 1; k <= kStepBlock; ++k) {
                const double tr = 2.0 * z + dr;
                const double nr = tr * dr - 0.0 * di + 0.0;
                const double ni = tr * di + 0.0 * dr + 0.0;
                dr = nr;
                di = ni;
                ASSERT_EQ(firedTest(z, 0.0, dr, di, nullptr, kStepBlock + 1 + k), nullptr) << "step " << k;
            }
            // Tight where dz grows along Z at every step: the block ends
            // within a tenth of escaping.
            if (z > 0 && start > 0) {
                EXPECT_GT(z + dr, z + 0.9 * (2.0 - z)) << "from " << start;
            }
        }
    }
}

} // namespace
