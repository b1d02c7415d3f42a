// The reference orbit in fixed point (fixed_point.h) with as many limbs as
// the depth needs, and direct iteration in Boost floats, one instance per
// precision tier: an arithmetic of another kind than the orbit's, which keeps
// it an independent yardstick.
#include "explorer/deep/reference_orbit.h"

#include <new>
#include <stdexcept>

#include "explorer/deep/fixed_point.h"
#include "explorer/deep/orbit_stepper.h"

namespace {

// Iterations between two looks at the monitor: well under a millisecond even
// at the highest precision, and nothing next to an iteration at the lowest.
constexpr int kMonitorInterval = 1024;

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

ReferenceOrbit computeReferenceOrbit(const DeepReal &cxIn, const DeepReal &cyIn, int limit, int bits,
                                     OrbitMonitor *monitor) {
    using namespace fixed_point;
    const int n = limbsFor(bits);
    const std::vector<Limb> cx = fromDeep(cxIn, n);
    const std::vector<Limb> cy = fromDeep(cyIn, n);
    ReferenceOrbit orbit;
    orbit.cx = toDeep(cx.data(), n);
    orbit.cy = toDeep(cy.data(), n);
    try {
        orbit.z.reserve(static_cast<std::size_t>(limit > 0 ? limit : 0) + 1);
    } catch (const std::length_error &) {
        throw std::bad_alloc();
    }
    orbit.z.emplace_back(0.0, 0.0);
    OrbitStepper stepper(cx, cy, n);
    int k = 0;
    while (k < limit && stepper.step()) {
        orbit.z.emplace_back(stepper.x(), stepper.y());
        ++k;
        if (monitor && k % kMonitorInterval == 0) {
            monitor->done.store(k, std::memory_order_relaxed);
            if (monitor->onProgress)
                monitor->onProgress();
            if (monitor->stop && monitor->stop->load(std::memory_order_relaxed)) {
                orbit.stopped = true;
                break;
            }
        }
    }
    if (monitor)
        monitor->done.store(k, std::memory_order_relaxed);
    orbit.last = k;
    return orbit;
}

int preciseEscapeTime(const DeepReal &cx, const DeepReal &cy, int limit, int bits) {
    return withPrecision(bits, [&]<unsigned B>() { return escapeAt<B>(cx, cy, limit); });
}
