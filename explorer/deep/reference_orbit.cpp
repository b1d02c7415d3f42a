// The reference orbit in fixed point (fixed_point.h) with as many limbs as
// the depth needs, made in one go by the loop of growing_orbit.h, and direct
// iteration in Boost floats, one instance per precision tier: an arithmetic
// of another kind than the orbit's, which keeps it an independent yardstick.
#include "explorer/deep/reference_orbit.h"


#include "explorer/deep/fixed_point.h"
#include "explorer/deep/growing_orbit.h"

namespace {

template <unsigned Bits>
int escapeAt(const DeepReal &cxIn, const DeepReal &cyIn, int limit) {
    using Real = BinaryFloat<Bits>;
    const Real cx(cxIn);
    const Real cy(cyIn);
    Real x = 0, y = 0, xx = 0, yy = 0;
    int n = 0;
    while (n < limit && xx + yy <= 4) {
        const Real xy = x * y;
        y = xy + xy + cy;
        x = xx - yy + cx;
        xx = x * x;
        yy = y * y;
        ++n;
    }
    return n;
}

} // namespace

int precisionTier(int bits) {
    int tier = 128;
    while (tier < bits && tier < 16384)
        tier *= 2;
    return tier;
}

int orbitPrecision(int bits) { return fixed_point::fractionBits(fixed_point::limbsFor(bits)); }

ReferenceOrbit computeReferenceOrbit(const DeepReal &cx, const DeepReal &cy, int limit, int bits,
                                     OrbitMonitor *monitor) {
    GrowingOrbit growing(cx, cy, bits);
    const bool done = growing.growTo(limit, monitor);
    ReferenceOrbit orbit = growing.release();
    orbit.stopped = !done;
    return orbit;
}

int preciseEscapeTime(const DeepReal &cx, const DeepReal &cy, int limit, int bits) {
    return withPrecision(bits, [&]<unsigned B>() { return escapeAt<B>(cx, cy, limit); });
}
