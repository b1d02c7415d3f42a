// Finishing the extras of many escaped orbits at once: the steps past the
// escape radius, the logarithms of the smooth value and of the distance and
// the arc tangent of the slope, each in vector lanes. One call of the C
// library's log2 or atan2 per pixel costs more than counting the pixel; here
// the logarithm is the exponent plus a short series in the mantissa and the
// arc tangent a series after one reduction, for a whole vector of orbits.
//
// The lanes use plain IEEE operations only (no fused multiply-adds: the build
// forbids contraction), the same ones in the same order at every width, so
// every width gives every orbit the same bits: a kernel's extras equal the
// second pass's. Lanes whose values lie outside the ranges the series are
// made for (overflowing derivatives, a zero direction) take the library's
// functions instead, which gives them the same bits at every width too.
//
// Everything here has internal linkage on purpose: each row kernel includes
// this file under its own instruction set, and the linker must not pick one
// file's copy (AVX-512, say) for a caller in a file built for less.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "explorer/kernel/escape_extras.h"

// Vectors pass between functions of this file only, all inlined: the
// compiler's note on their calling convention does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {
namespace extras_lanes {

template <int kWidth>
struct Vectors;
template <>
struct Vectors<1> {
    typedef double Real __attribute__((vector_size(8)));
    typedef long long Bits __attribute__((vector_size(8)));
};
template <>
struct Vectors<2> {
    typedef double Real __attribute__((vector_size(16)));
    typedef long long Bits __attribute__((vector_size(16)));
};
template <>
struct Vectors<4> {
    typedef double Real __attribute__((vector_size(32)));
    typedef long long Bits __attribute__((vector_size(32)));
};
template <>
struct Vectors<8> {
    typedef double Real __attribute__((vector_size(64)));
    typedef long long Bits __attribute__((vector_size(64)));
};

constexpr double kLn2 = 0.693147180559945309417232121458176568;
constexpr double kPi = 3.14159265358979323846264338327950288;
constexpr double kSqrt2 = 1.41421356237309504880168872420969808;
constexpr double kTanPi8 = 0.414213562373095048801688724209698079; // tan(pi/8)
// z of an entry that stands for no orbit: far out already, it makes no step.
constexpr double kFarOut = 1e10;

// Escaped orbits waiting for their extras, in the order they were added.
// kCapacity is a multiple of every width used.
template <int kCapacity>
struct EscapedOrbits {
    static_assert(kCapacity % 8 == 0 || kCapacity <= 4, "whole vectors of every width used");
    alignas(64) double zr[kCapacity];
    alignas(64) double zi[kCapacity];
    alignas(64) double dr[kCapacity];
    alignas(64) double di[kCapacity];
    alignas(64) double cr[kCapacity];
    alignas(64) double ci[kCapacity];
    alignas(64) std::int64_t past[kCapacity];  // steps already made past the escape
    alignas(64) std::int64_t steps[kCapacity]; // steps made in all
    alignas(64) double column[kCapacity]; // where the result goes
    alignas(64) double r2[kCapacity];     // |z|^2 once the steps are made
    int size = 0;

    // Results, by the order of adding, once finished (smooth and slope are
    // stored as floats).
    alignas(64) double smooth[kCapacity];
    alignas(64) double distance[kCapacity];
    alignas(64) double slope[kCapacity];

    bool full() const { return size == kCapacity; }
    // Room for n more entries.
    bool roomFor(int n) const { return size + n <= kCapacity; }

    // An orbit that escaped at count and stands at z, dz/dc after steps >=
    // count steps. One iterated on further than the lanes would go (orbits
    // that hover just outside |z| = 2) starts again from the escape.
    void add(int at, int count, int stepsMade, double x, double y, double dx, double dy, double cre, double cim) {
        if (stepsMade - count > kExtrasMaxSteps) {
            orbitAtEscape(cre, cim, count, x, y, dx, dy);
            stepsMade = count;
        }
        const int k = size++;
        zr[k] = x;
        zi[k] = y;
        dr[k] = dx;
        di[k] = dy;
        cr[k] = cre;
        ci[k] = cim;
        past[k] = stepsMade - count;
        steps[k] = stepsMade;
        column[k] = at;
    }
};

template <class V>
[[gnu::always_inline]] inline V load(const double *p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class B>
[[gnu::always_inline]] inline B loadBits(const std::int64_t *p) {
    B v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void store(double *p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// log2 of positive normal numbers: the exponent, plus log2 of the mantissa
// m in [sqrt(1/2), sqrt(2)) as 2/ln 2 atanh(s), s = (m - 1)/(m + 1), |s| <
// 0.1716, by its series to s^11: the rest is below 3e-11, a hundredth of
// what the distance's and a float's rounding allow. The polynomial in s^2
// goes in pairs (Estrin's scheme), which halves its chain of dependent
// operations: the lanes are bound by that latency, not by their number.
template <int kWidth>
[[gnu::always_inline]] inline typename Vectors<kWidth>::Real log2Lanes(typename Vectors<kWidth>::Real v) {
    using Real = typename Vectors<kWidth>::Real;
    using Bits = typename Vectors<kWidth>::Bits;
    const Bits bits = (Bits)v;
    Bits exponent = (bits >> 52) & 0x7FF;
    Real m = (Real)((bits & 0x000FFFFFFFFFFFFFLL) | 0x3FF0000000000000LL);
    const Bits high = m > kSqrt2;
    m = high ? m * 0.5 : m;
    exponent -= high; // a true comparison is -1
    // The biased exponent as a double, exactly: 2^52 + e, less 2^52 and the bias.
    const Real e = ((Real)(exponent | 0x4330000000000000LL) - 4503599627370496.0) - 1023.0;
    const Real s = (m - 1.0) / (m + 1.0);
    const Real s2 = s * s;
    const Real s4 = s2 * s2;
    const Real s8 = s4 * s4;
    constexpr double c = 2.0 / kLn2;
    const Real p = ((s2 * (c / 3.0) + c) + s4 * (s2 * (c / 7.0) + c / 5.0)) + s8 * (s2 * (c / 11.0) + c / 9.0);
    return e + s * p;
}

// atan2(y, x) for finite x, y not both 0: the angle of the octant's edge plus
// atan u by its series to u^17, |u| <= tan(pi/8) after the one reduction
// atan a = pi/4 + atan((a - 1)/(a + 1)); the rest is below 3e-9, a tenth of
// a float's rounding of the angle. Estrin's scheme as in log2Lanes.
template <int kWidth>
[[gnu::always_inline]] inline typename Vectors<kWidth>::Real atan2Lanes(typename Vectors<kWidth>::Real y,
                                                                        typename Vectors<kWidth>::Real x) {
    using Real = typename Vectors<kWidth>::Real;
    using Bits = typename Vectors<kWidth>::Bits;
    constexpr long long kMagnitude = 0x7FFFFFFFFFFFFFFFLL;
    const Real ax = (Real)((Bits)x & kMagnitude);
    const Real ay = (Real)((Bits)y & kMagnitude);
    const Bits steep = ay > ax;
    const Real hi = steep ? ay : ax;
    const Real lo = steep ? ax : ay;
    const Bits far = lo > hi * kTanPi8;
    const Real u = (far ? lo - hi : lo) / (far ? lo + hi : hi);
    const Real u2 = u * u;
    const Real u4 = u2 * u2;
    const Real u8 = u4 * u4;
    const Real u16 = u8 * u8;
    const Real low = (u2 * (-1.0 / 3.0) + 1.0) + u4 * (u2 * (-1.0 / 7.0) + 1.0 / 5.0);
    const Real high = (u2 * (-1.0 / 11.0) + 1.0 / 9.0) + u4 * (u2 * (-1.0 / 15.0) + 1.0 / 13.0);
    const Real p = (low + u8 * high) + u16 * (1.0 / 17.0);
    const Real zero = {};
    Real angle = (far ? zero + kPi / 4.0 : zero) + u * p;
    angle = steep ? kPi / 2.0 - angle : angle;
    angle = (Bits)x < 0 ? kPi - angle : angle;
    return (Bits)y < 0 ? -angle : angle;
}

// The two operations generic vectors lack, lane by lane; a kernel passes its
// instruction set's own (square roots are exactly rounded either way).
template <int kWidth>
struct PortableLanes {
    using Real = typename Vectors<kWidth>::Real;
    using Bits = typename Vectors<kWidth>::Bits;
    static Real sqrt(Real v) {
        for (int lane = 0; lane < kWidth; ++lane)
            v[lane] = std::sqrt(v[lane]);
        return v;
    }
    static bool any(Bits b) {
        long long all = 0;
        for (int lane = 0; lane < kWidth; ++lane)
            all |= b[lane];
        return all != 0;
    }
};

// The library's formulas, for lanes outside the series' ranges; |z| by
// hypot, so that a z whose square leaves the doubles still has its values.
inline double libraryDistance(double zr, double zi, double dr, double di) {
    const double radius = std::hypot(zr, zi);
    return 2.0 * radius * std::log(radius) / std::hypot(dr, di);
}
inline double librarySlope(double zr, double zi, double dr, double di) {
    return std::atan2(zi * dr - zr * di, zr * dr + zi * di);
}
inline double librarySmooth(int steps, double zr, double zi) {
    return steps + 1 - std::log2(std::log2(std::hypot(zr, zi)));
}

// Range of r2, |dz|^2 and of the slope's larger part where the lanes' own
// functions are used: normal numbers with room for the products formed.
constexpr double kLowest = 1e-300;
constexpr double kHighest = 1e300;

// Iterates the orbits past kExtrasRadius (at most kExtrasMaxSteps steps past
// the escape each, the derivative with them when kDerivative, its constant
// term `unit`) in finishExtras's operations, then writes their smooth values
// and, as asked, distances (in units of c, or of unit) and slopes.
template <int kWidth, bool kDerivative, class Isa, int kCapacity>
void finishOrbits(EscapedOrbits<kCapacity> &o, double unit, bool distance, bool slope) {
    using Real = typename Vectors<kWidth>::Real;
    using Bits = typename Vectors<kWidth>::Bits;
    static_assert(kCapacity % kWidth == 0, "whole vectors");
    // Padding lanes stand far out already and make no step.
    const int used = o.size;
    const int padded = (used + kWidth - 1) / kWidth * kWidth;
    for (int k = used; k < padded; ++k) {
        o.zr[k] = o.zi[k] = kFarOut;
        o.dr[k] = o.di[k] = 1.0;
        o.cr[k] = o.ci[k] = 0.0;
        o.past[k] = kExtrasMaxSteps;
        o.steps[k] = 0;
    }
    const Real far = Real{} + kExtrasRadius * kExtrasRadius;
    // First the steps of every vector, then the values of every vector. Each
    // vector's logarithms and arc tangent are one long chain of dependent
    // operations (two divisions among them), and the steps' loop ends in a
    // branch the processor seldom predicts; apart, the values' loop has no
    // branch, so the processor overlaps the chains of neighbouring vectors.
    for (int first = 0; first < padded; first += kWidth) {
        Real x = load<Real>(o.zr + first), y = load<Real>(o.zi + first);
        Real dr = {}, di = {};
        if constexpr (kDerivative) {
            dr = load<Real>(o.dr + first);
            di = load<Real>(o.di + first);
        }
        const Real cr = load<Real>(o.cr + first), ci = load<Real>(o.ci + first);
        const Bits past0 = loadBits<Bits>(o.past + first);
        Bits past = past0;
        Real r2 = x * x + y * y;
        for (;;) {
            const Bits moving = (r2 <= far) & (past < kExtrasMaxSteps);
            if (!Isa::any(moving))
                break;
            if constexpr (kDerivative) {
                const Real nextDr = 2.0 * (x * dr - y * di) + unit;
                const Real nextDi = 2.0 * (x * di + y * dr);
                dr = moving ? nextDr : dr;
                di = moving ? nextDi : di;
            }
            const Real nextX = x * x - y * y + cr;
            const Real nextY = 2.0 * x * y + ci;
            x = moving ? nextX : x;
            y = moving ? nextY : y;
            r2 = x * x + y * y;
            past -= moving;
        }
        store(o.zr + first, x);
        store(o.zi + first, y);
        if constexpr (kDerivative) {
            store(o.dr + first, dr);
            store(o.di + first, di);
        }
        store(o.r2 + first, r2);
        // Steps in all.
        const Bits made = loadBits<Bits>(o.steps + first) + (past - past0);
        std::memcpy(o.steps + first, &made, sizeof made);
    }
    bool anyOff = false;
    for (int first = 0; first < padded; first += kWidth) {
        const Real x = load<Real>(o.zr + first), y = load<Real>(o.zi + first);
        const Real r2 = load<Real>(o.r2 + first);
        // Steps in all, plus one, as doubles (exactly: they are far below 2^52).
        const Bits made = loadBits<Bits>(o.steps + first) + 1;
        const Real madeReal = (Real)(made | 0x4330000000000000LL) - 4503599627370496.0;
        const Real log2R2 = log2Lanes<kWidth>(r2);
        store(o.smooth + first, madeReal - log2Lanes<kWidth>(0.5 * log2R2));
        // Lanes outside the series' ranges, for each value.
        const Bits offR2 = ~((r2 >= kLowest) & (r2 <= kHighest));
        Bits off = offR2;
        if constexpr (kDerivative) {
            const Real dr = load<Real>(o.dr + first), di = load<Real>(o.di + first);
            if (distance) {
                const Real d2 = dr * dr + di * di;
                off |= ~((d2 >= kLowest) & (d2 <= kHighest));
                // 2 |z| ln|z| / |dz| = sqrt(r2) ln(r2) / sqrt(d2).
                store(o.distance + first, Isa::sqrt(r2) * (log2R2 * kLn2) / Isa::sqrt(d2));
            }
            if (slope) {
                // z / dz has the direction of z * conj(dz).
                const Real sy = y * dr - x * di;
                const Real sx = x * dr + y * di;
                const Real ax = (Real)((Bits)sx & 0x7FFFFFFFFFFFFFFFLL);
                const Real ay = (Real)((Bits)sy & 0x7FFFFFFFFFFFFFFFLL);
                const Real hi = ax > ay ? ax : ay;
                off |= ~((hi >= kLowest) & (hi <= kHighest));
                store(o.slope + first, atan2Lanes<kWidth>(sy, sx));
            }
        }
        // Without a branch: the rare lanes are looked for once, below.
        anyOff |= Isa::any(off);
    }
    if (!anyOff)
        return;
    // The rare lanes outside them (padding lanes are not) take the library's
    // functions, each value only where it is off its own range.
    for (int k = 0; k < used; ++k) {
        const double x = o.zr[k], y = o.zi[k], r2 = o.r2[k];
        const bool offR2 = !(r2 >= kLowest && r2 <= kHighest);
        if (offR2)
            o.smooth[k] = librarySmooth(static_cast<int>(o.steps[k]), x, y);
        if constexpr (kDerivative) {
            const double dr = o.dr[k], di = o.di[k];
            const double d2 = dr * dr + di * di;
            if (distance && (offR2 || !(d2 >= kLowest && d2 <= kHighest)))
                o.distance[k] = libraryDistance(x, y, dr, di);
            const double ax = std::fabs(x * dr + y * di), ay = std::fabs(y * dr - x * di);
            const double hi = ax > ay ? ax : ay;
            if (slope && (offR2 || !(hi >= kLowest && hi <= kHighest)))
                o.slope[k] = librarySlope(x, y, dr, di);
        }
    }
}

// Writes the finished orbits into their columns of out (the distance in
// pixels) and empties the batch.
template <int kCapacity>
void storeOrbits(EscapedOrbits<kCapacity> &o, const ExtrasRow &out, double pixel) {
    // One array at a time, each a plain loop of stores.
    if (float *smooth = out.smooth)
        for (int k = 0; k < o.size; ++k)
            smooth[static_cast<int>(o.column[k])] = static_cast<float>(o.smooth[k]);
    if (float *distance = out.distance)
        for (int k = 0; k < o.size; ++k)
            distance[static_cast<int>(o.column[k])] = static_cast<float>(o.distance[k] / pixel);
    if (float *slope = out.slope)
        for (int k = 0; k < o.size; ++k)
            slope[static_cast<int>(o.column[k])] = static_cast<float>(o.slope[k]);
    o.size = 0;
}

// finishOrbits and storeOrbits for the double regime's rows (unit 1).
template <int kWidth, class Isa, int kCapacity>
void flushOrbits(EscapedOrbits<kCapacity> &o, const ExtrasRow &out, double pixel) {
    if (o.size == 0)
        return;
    const bool distance = out.distance != nullptr, slope = out.slope != nullptr;
    if (distance || slope)
        finishOrbits<kWidth, true, Isa>(o, 1.0, distance, slope);
    else
        finishOrbits<kWidth, false, Isa>(o, 1.0, false, false);
    storeOrbits(o, out, pixel);
}

} // namespace extras_lanes
} // namespace

#pragma GCC diagnostic pop
