// The reference orbit per iteration at three depths, in the program's fixed
// point against MPFR (natively) at the same number of bits, and against Boost
// floats at the power-of-two precision tiers the orbit used before. The point
// is the minibrot's nucleus of deep_points.h: its orbit never escapes, so
// every case runs its whole limit.
#include "orbit_cases.h"
#include "deep_points.h"

#include <string>

#include "explorer/deep/reference_orbit.h"
#include "explorer/view/deep_region.h"
#include "orbit_mpfr.h"

namespace {


struct Depth {
    const char *name;
    const char *width;
    int limit;
};

} // namespace

void addOrbitCases(std::vector<BenchCase> &cases) {
    const Depth depths[] = {{"1e-30", "1e-30", 200000}, {"1e-300", "1e-300", 50000}, {"1e-1000", "1e-1000", 20000}};
    for (const Depth &depth : depths) {
        const DeepReal cx(kMinibrotX), cy(kMinibrotY);
        // The bits a picture of this width asks for (deep_picture.cpp).
        const int bits = gridBits(squareAround(cx, cy, DeepReal(depth.width))) + 64;
        const int fixedBits = orbitPrecision(bits);
        const int limit = depth.limit;
        const std::string boostName = "orbit/boost-" + std::to_string(precisionTier(bits)) + "-bits/" + depth.name;
        cases.push_back({boostName, "", Comparison::none, 3, nullptr,
                         [cx, cy, limit, bits] { return std::int64_t{preciseEscapeTime(cx, cy, limit, bits)}; }});
        std::string baseline = boostName;
        if (mpfrOrbit(kMinibrotX, kMinibrotY, 1, fixedBits) >= 0) {
            const std::string mpfrName = "orbit/mpfr-" + std::to_string(fixedBits) + "-bits/" + depth.name;
            cases.push_back({mpfrName, boostName, Comparison::rate, 3, nullptr,
                             [limit, fixedBits] { return mpfrOrbit(kMinibrotX, kMinibrotY, limit, fixedBits); }});
            baseline = mpfrName;
        }
        const std::string fixedName = "orbit/fixed-point-" + std::to_string(fixedBits) + "-bits/";
        cases.push_back({fixedName + depth.name, baseline,
                         Comparison::rate, 3, nullptr, [cx, cy, limit, bits] {
                             return std::int64_t{computeReferenceOrbit(cx, cy, limit, bits).last};
                         }});
    }
}
