// The yardstick of the colouring extras: a point iterated directly in high
// precision until |z| passes the extras' radius, its continuous escape value
// from that z, and the distance estimate with dz/dc taken from finite
// differences of the same iteration at c +- h (no derivative recurrence).
// Header-only, like deep_views.h.
#pragma once

#include <cmath>

#include "explorer/kernel/escape_extras.h"
#include "explorer/view/deep_number.h"

struct DirectExtras {
    bool escaped = false;
    double smooth = 0.0;
    double distance = 0.0; // in units of unit
};

namespace direct_extras_detail {

template <typename Real>
struct Orbit {
    Real x, y;
    int steps = 0;
    bool escaped = false;
};

// Iterates up to steps (or, with steps < 0, until |z|^2 > radius^2 within limit).
template <typename Real>
Orbit<Real> iterate(const Real &cx, const Real &cy, int limit, int steps) {
    Orbit<Real> o;
    const Real bound = Real(kExtrasRadius) * Real(kExtrasRadius);
    for (int n = 0; steps >= 0 ? n < steps : n < limit + kExtrasMaxSteps; ++n) {
        if (steps < 0 && o.x * o.x + o.y * o.y > bound) {
            o.escaped = true;
            return o;
        }
        const Real nx = o.x * o.x - o.y * o.y + cx;
        o.y = 2 * o.x * o.y + cy;
        o.x = nx;
        ++o.steps;
    }
    o.escaped = steps >= 0 || o.x * o.x + o.y * o.y > bound;
    return o;
}

} // namespace direct_extras_detail

// h: the finite differences' step, far below the distance to the set; Bits
// must hold c to well below h. The distance comes in units of `unit` (a
// pixel's size, say), which keeps it within a double at any depth.
template <unsigned Bits = 512>
DirectExtras directExtras(const DeepReal &cxIn, const DeepReal &cyIn, int limit, const DeepReal &hIn,
                          const DeepReal &unit = DeepReal(1)) {
    using namespace direct_extras_detail;
    using Real = BinaryFloat<Bits>;
    const Real cx(cxIn), cy(cyIn), h(hIn);
    const auto centre = iterate(cx, cy, limit, -1);
    DirectExtras result;
    if (!centre.escaped)
        return result;
    result.escaped = true;
    const double zr = static_cast<double>(centre.x), zi = static_cast<double>(centre.y);
    const double r2 = zr * zr + zi * zi;
    result.smooth = centre.steps + 1 - std::log2(0.5 * std::log2(r2));
    // Central difference along the real axis: z is analytic in c.
    const auto plus = iterate(Real(cx + h), cy, limit, centre.steps);
    const auto minus = iterate(Real(cx - h), cy, limit, centre.steps);
    // dz/dc times the unit.
    const double dr = static_cast<double>((plus.x - minus.x) / (2 * h) * Real(unit));
    const double di = static_cast<double>((plus.y - minus.y) / (2 * h) * Real(unit));
    const double radius = std::sqrt(r2);
    result.distance = 2.0 * radius * std::log(radius) / std::hypot(dr, di);
    return result;
}
