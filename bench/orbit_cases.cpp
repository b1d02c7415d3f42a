// The reference orbit per iteration at three depths, in the program's fixed
// point against MPFR (natively) at the same number of bits, and against Boost
// floats at the power-of-two precision tiers the orbit used before. The point
// is the nucleus of deep_cases.cpp's minibrot: its orbit never escapes, so
// every case runs its whole limit.
#include "orbit_cases.h"

#include <string>

#include "explorer/deep/reference_orbit.h"
#include "explorer/view/deep_region.h"
#include "orbit_mpfr.h"

namespace {

const char *const kNucleusX = "-0.743643404841865863523052148440423728479915094639153714856464630135714060708"
                              "2038483503112456204866001712722354932676651631920066";
const char *const kNucleusY = "0.1318283611879963603411752805271395228585848957016728082027577930999855026996"
                              "96268204268386954804599615314111296872513123902369415";

struct Depth {
    const char *name;
    const char *width;
    int limit;
};

} // namespace

void addOrbitCases(std::vector<BenchCase> &cases) {
    const Depth depths[] = {{"1e-30", "1e-30", 200000}, {"1e-300", "1e-300", 50000}, {"1e-1000", "1e-1000", 20000}};
    for (const Depth &depth : depths) {
        const DeepReal cx(kNucleusX), cy(kNucleusY);
        // The bits a picture of this width asks for (deep_picture.cpp).
        const int bits = gridBits(squareAround(cx, cy, DeepReal(depth.width))) + 64;
        const int fixedBits = orbitPrecision(bits);
        const int limit = depth.limit;
        const std::string boostName = "orbit/boost-" + std::to_string(precisionTier(bits)) + "-bits/" + depth.name;
        cases.push_back({boostName, "", Comparison::none, 3, nullptr,
                         [cx, cy, limit, bits] { return std::int64_t{preciseEscapeTime(cx, cy, limit, bits)}; }});
        std::string baseline = boostName;
        if (mpfrOrbit(kNucleusX, kNucleusY, 1, fixedBits) >= 0) {
            const std::string mpfrName = "orbit/mpfr-" + std::to_string(fixedBits) + "-bits/" + depth.name;
            cases.push_back({mpfrName, boostName, Comparison::rate, 3, nullptr,
                             [limit, fixedBits] { return mpfrOrbit(kNucleusX, kNucleusY, limit, fixedBits); }});
            baseline = mpfrName;
        }
        const std::string fixedName = "orbit/fixed-point-" + std::to_string(fixedBits) + "-bits/";
        cases.push_back({fixedName + depth.name, baseline,
                         Comparison::rate, 3, nullptr, [cx, cy, limit, bits] {
                             return std::int64_t{computeReferenceOrbit(cx, cy, limit, bits).last};
                         }});
    }
}
