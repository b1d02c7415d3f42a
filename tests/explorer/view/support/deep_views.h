// Deep views for the tests of the deep regime: regions around points whose
// neighbourhood shows detail at every depth, and a centre on a minibrot's
// nucleus found by Newton's method, which makes the reference orbit pass
// through zero once per period while most pixels escape: the classic source
// of glitches.
// Header-only: only the two programs that include it pay for compiling it.
#pragma once

#include "explorer/view/deep_number.h"
#include "explorer/view/deep_region.h"

// A point in the seahorse valley spiral (33 digits).
inline DeepReal seahorseX() { return DeepReal("-0.743643887037158704752191506114774"); }
inline DeepReal seahorseY() { return DeepReal("0.131825904205311970493132056385139"); }

struct Nucleus {
    DeepReal x;
    DeepReal y;
    int period = 0;
};

// The nucleus of the minibrot that Newton's method reaches from (cx, cy), with
// the period read off the orbit of (cx, cy): its last new closest approach to
// 0 within maxPeriod iterations. Iterates with 1024 bits.
inline Nucleus findNucleus(const DeepReal &cxIn, const DeepReal &cyIn, int maxPeriod) {
    using Real = BinaryFloat<1024>;
    Real cx(cxIn), cy(cyIn);
    // The period: the iteration of the last new closest approach to 0.
    int period = 1;
    {
        Real x = 0, y = 0;
        Real best = 1e9;
        for (int n = 1; n <= maxPeriod; ++n) {
            const Real nx = x * x - y * y + cx;
            y = 2 * x * y + cy;
            x = nx;
            const Real r2 = x * x + y * y;
            if (r2 > 4)
                break;
            if (r2 < best) {
                best = r2;
                period = n;
            }
        }
    }
    // Newton on f(c) = z_period(c): z' = 2*z*dz + 1.
    for (int step = 0; step < 60; ++step) {
        Real x = 0, y = 0, dx = 0, dy = 0;
        for (int n = 0; n < period; ++n) {
            const Real ndx = 2 * (x * dx - y * dy) + 1;
            const Real ndy = 2 * (x * dy + y * dx);
            const Real nx = x * x - y * y + cx;
            y = 2 * x * y + cy;
            x = nx;
            dx = ndx;
            dy = ndy;
        }
        const Real d2 = dx * dx + dy * dy;
        if (d2 == 0)
            break;
        // c -= z / dz
        const Real qx = (x * dx + y * dy) / d2;
        const Real qy = (y * dx - x * dy) / d2;
        cx -= qx;
        cy -= qy;
        if (abs(qx) + abs(qy) < ldexp(Real(1), -900))
            break;
    }
    return Nucleus{DeepReal(cx), DeepReal(cy), period};
}
