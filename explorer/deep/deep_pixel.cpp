// The perturbation loop of one pixel, in two forms of dz: doubles for the
// common case, FloatExp near the reference.
#include "explorer/deep/deep_pixel.h"

#include <cmath>

#include "explorer/deep/deep_picture.h"

namespace {

// Doubles hold dz while |dz|^2 >= 2^-800; dz^2 and 2*Z*dz are then far from
// underflowing, and a dc that a double cannot hold any more is negligible.
constexpr double kNarrowBelow2 = 0x1p-800;
// A FloatExp dz goes back to doubles from |dz|^2 >= 2^-760 (some slack, so
// that a dz near the border does not switch at every step).
constexpr std::int64_t kWideAboveExponent = -760;

// dz = A*dz + B*dc for a dz in doubles. False (and nothing changed) where the
// result would leave the doubles' safe range: the caller then takes the
// FloatExp way.
bool applyInDoubles(const BlaStep &step, DeepPixel &s) {
    if (!step.fitsDouble || !s.dcInDoubles)
        return false;
    const double cr = step.br * s.dcr - step.bi * s.dci;
    const double ci = step.br * s.dci + step.bi * s.dcr;
    const double nr = step.ar * s.dr - step.ai * s.di + cr;
    const double ni = step.ar * s.di + step.ai * s.dr + ci;
    if (!(nr * nr + ni * ni >= kNarrowBelow2))
        return false;
    s.dr = nr;
    s.di = ni;
    return true;
}

bool normalOrZero(const FloatExp &x) {
    return x.isZero() || (x.e > -1000 && x.e < 1000);
}

} // namespace

void startDeepPixel(DeepPixel &s, const ComplexExp &dc) {
    s.dc = dc;
    s.dcr = dc.re.toDouble();
    s.dci = dc.im.toDouble();
    s.dcInDoubles = normalOrZero(dc.re) && normalOrZero(dc.im);
    s.dz = dc;
    s.wide = true; // runDeepPixel moves dz to doubles where it fits
    s.checked = false;
    s.n = 1;
    s.m = 1;
    s.count = 0;
}

bool runDeepPixel(const DeepPicture &p, DeepPixel &s, bool handOff) {
    const int limit = p.limit;
    if (limit <= 0) {
        s.count = 0;
        return true;
    }
    const std::complex<double> *orbit = p.orbitData();
    const int last = p.orbitLast;
    const double *gate = p.blaGate();
    const FloatExp four(4.0);
    for (;;) {
        if (s.wide) {
            const FloatExp d2 = s.dz.norm();
            if (!d2.isZero() && d2.e >= kWideAboveExponent) {
                s.dr = s.dz.re.toDouble();
                s.di = s.dz.im.toDouble();
                s.wide = false;
            }
        }
        if (!s.wide) {
            double dr = s.dr, di = s.di;
            int n = s.n, m = s.m;
            bool checked = s.checked;
            for (;;) {
                double d2 = dr * dr + di * di;
                if (!checked) {
                    double zr, zi;
                    const DeepCheck check = checkInDoubles(orbit, last, limit, n, m, dr, di, d2, zr, zi);
                    if (check == DeepCheck::escaped) {
                        s.count = n;
                        s.escapeR = zr;
                        s.escapeI = zi;
                        return true;
                    }
                    if (check == DeepCheck::atLimit) {
                        s.count = limit;
                        return true;
                    }
                }
                checked = false;
                if (d2 < kNarrowBelow2) {
                    s.dz = ComplexExp(dr, di);
                    s.wide = true;
                    s.n = n;
                    s.m = m;
                    s.checked = true;
                    break;
                }
                if (gate && d2 < gate[m]) {
                    if (const BlaStep *step = p.bla->findDouble(m, d2, limit - n)) {
                        s.dr = dr;
                        s.di = di;
                        if (applyInDoubles(*step, s)) {
                            dr = s.dr;
                            di = s.di;
                        } else {
                            s.dz = step->a * ComplexExp(dr, di) + step->b * s.dc;
                            s.wide = true;
                        }
                        m += step->length;
                        n += step->length;
                        if (s.wide) {
                            s.n = n;
                            s.m = m;
                            s.checked = false;
                            break;
                        }
                        continue;
                    }
                }
                if (handOff) {
                    s.dr = dr;
                    s.di = di;
                    s.n = n;
                    s.m = m;
                    s.checked = true;
                    return false;
                }
                const double tr = 2.0 * orbit[m].real() + dr;
                const double ti = 2.0 * orbit[m].imag() + di;
                const double nr = tr * dr - ti * di + s.dcr;
                const double ni = tr * di + ti * dr + s.dci;
                dr = nr;
                di = ni;
                ++m;
                ++n;
            }
            continue;
        }
        // One step with dz as a FloatExp. A pixel that left the doubles
        // already checked goes straight to the table and the step.
        const ComplexExp &dc = s.dc;
        FloatExp d2 = s.dz.norm();
        if (!s.checked) {
            const ComplexExp reference(orbit[s.m].real(), orbit[s.m].imag());
            const ComplexExp z = reference + s.dz;
            const FloatExp r2 = z.norm();
            if (four < r2 || std::isnan(r2.m)) {
                s.count = s.n;
                s.escapeR = z.re.toDouble();
                s.escapeI = z.im.toDouble();
                return true;
            }
            if (r2 < d2 || s.m == last) {
                s.dz = z;
                d2 = r2;
                s.m = 0;
            }
            if (s.n >= limit) {
                s.count = limit;
                return true;
            }
        }
        s.checked = false;
        if (gate && BlaTable::mayStartAt(s.m)) {
            if (const BlaStep *step = p.bla->find(s.m, sqrt(d2), limit - s.n)) {
                s.dz = step->a * s.dz + step->b * dc;
                s.m += step->length;
                s.n += step->length;
                continue;
            }
        }
        const ComplexExp twice(2.0 * orbit[s.m].real(), 2.0 * orbit[s.m].imag());
        s.dz = (twice + s.dz) * s.dz + dc;
        ++s.m;
        ++s.n;
    }
}
