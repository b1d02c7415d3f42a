// The high-precision loops, one instance per precision tier.
#include "explorer/deep/reference_orbit.h"

#include <new>
#include <stdexcept>

namespace {

// Iterations between two looks at the monitor: well under a millisecond even
// at the highest precision, and nothing next to an iteration at the lowest.
constexpr int kMonitorInterval = 1024;

template <unsigned Bits>
ReferenceOrbit orbitAt(const DeepReal &cxIn, const DeepReal &cyIn, int limit, OrbitMonitor *monitor) {
    using Real = BinaryFloat<Bits>;
    const Real cx(cxIn);
    const Real cy(cyIn);
    ReferenceOrbit orbit;
    orbit.cx = DeepReal(cx);
    orbit.cy = DeepReal(cy);
    try {
        orbit.z.reserve(static_cast<std::size_t>(limit > 0 ? limit : 0) + 1);
    } catch (const std::length_error &) {
        throw std::bad_alloc();
    }
    orbit.z.emplace_back(0.0, 0.0);
    Real x = 0, y = 0;
    int n = 0;
    while (n < limit) {
        const Real xx = x * x;
        const Real yy = y * y;
        if (xx + yy > 4)
            break;
        // x*y doubled by an addition: the same value as 2*x*y for one
        // multiplication less.
        const Real xy = x * y;
        y = xy + xy + cy;
        x = xx - yy + cx;
        orbit.z.emplace_back(static_cast<double>(x), static_cast<double>(y));
        ++n;
        if (monitor && n % kMonitorInterval == 0) {
            monitor->done.store(n, std::memory_order_relaxed);
            if (monitor->onProgress)
                monitor->onProgress();
            if (monitor->stop && monitor->stop->load(std::memory_order_relaxed)) {
                orbit.stopped = true;
                break;
            }
        }
    }
    if (monitor)
        monitor->done.store(n, std::memory_order_relaxed);
    orbit.last = n;
    return orbit;
}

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

// Calls f.template operator()<Bits>() for the tier of bits.
template <typename F>
auto atTier(int bits, F &&f) {
    switch (precisionTier(bits)) {
    case 128: return f.template operator()<128>();
    case 256: return f.template operator()<256>();
    case 512: return f.template operator()<512>();
    case 1024: return f.template operator()<1024>();
    case 2048: return f.template operator()<2048>();
    case 4096: return f.template operator()<4096>();
    case 8192: return f.template operator()<8192>();
    default: return f.template operator()<16384>();
    }
}

} // namespace

int precisionTier(int bits) {
    int tier = 128;
    while (tier < bits && tier < 16384)
        tier *= 2;
    return tier;
}

ReferenceOrbit computeReferenceOrbit(const DeepReal &cx, const DeepReal &cy, int limit, int bits,
                                     OrbitMonitor *monitor) {
    return atTier(bits, [&]<unsigned B>() { return orbitAt<B>(cx, cy, limit, monitor); });
}

int preciseEscapeTime(const DeepReal &cx, const DeepReal &cy, int limit, int bits) {
    return atTier(bits, [&]<unsigned B>() { return escapeAt<B>(cx, cy, limit); });
}
