// The scalar escape-time kernel, unrolled eight-fold. Unrolling only removes the
// loop-bound test from most steps: each step still tests the magnitude before it
// updates z, with the same IEEE operations in the same order as the plain loop,
// so the counts are identical.
#include "explorer/kernel/escape_time.h"

namespace {

struct Orbit {
    double x = 0.0;
    double y = 0.0;
    double xx = 0.0;
    double yy = 0.0;
};

// One iteration if the orbit is still bounded; false (and nothing changed) once
// it has escaped. The negated test makes a NaN magnitude count as escaped.
[[gnu::always_inline]] inline bool step(Orbit &z, double cr, double ci) {
    if (!(z.xx + z.yy <= 4.0))
        return false;
    double nextX = (z.xx - z.yy) + cr;
    double nextY = 2.0 * z.x * z.y + ci;
    z.x = nextX;
    z.y = nextY;
    z.xx = z.x * z.x;
    z.yy = z.y * z.y;
    return true;
}

} // namespace

int escapeTime(double cr, double ci, int maxIterations) {
    Orbit z;
    int n = 0;
    // Written this way because maxIterations - 7 would overflow near INT_MIN.
    const int unrolledEnd = maxIterations > 7 ? maxIterations - 7 : 0;
    while (n < unrolledEnd) {
        if (!step(z, cr, ci)) return n;
        if (!step(z, cr, ci)) return n + 1;
        if (!step(z, cr, ci)) return n + 2;
        if (!step(z, cr, ci)) return n + 3;
        if (!step(z, cr, ci)) return n + 4;
        if (!step(z, cr, ci)) return n + 5;
        if (!step(z, cr, ci)) return n + 6;
        if (!step(z, cr, ci)) return n + 7;
        n += 8;
    }
    while (n < maxIterations && step(z, cr, ci))
        ++n;
    return n;
}
