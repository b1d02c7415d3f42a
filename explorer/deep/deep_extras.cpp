// The perturbation loop of deep_pixel.cpp once more, step for step the same
// arithmetic on dz (so the orbit escapes where the count says), with dz/dc
// alongside. dz/dc grows like the inverse of the pixel size, past any double
// at depth: it is held as a double pair times 2^scale, renormalised now and
// then, and the "+1" of its recurrence shrinks accordingly.
#include "explorer/deep/deep_extras.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "explorer/deep/deep_picture.h"
#include "explorer/deep/deep_pixel.h"

namespace {

constexpr double kNarrowBelow2 = 0x1p-800;
constexpr std::int64_t kWideAboveExponent = -760;
constexpr int kRescaleBits = 256;
constexpr double kRescaleAbove = 0x1p256;

// dz/dc = (r + i im) * 2^scale.
struct Derivative {
    double r = 1.0; // dz[1]/dc = 1
    double i = 0.0;
    std::int64_t scale = 0;
    double unit = 1.0; // 2^-scale: the recurrence's 1 in these units

    void rescale() {
        if (std::fabs(r) + std::fabs(i) <= kRescaleAbove)
            return;
        r = std::ldexp(r, -kRescaleBits);
        i = std::ldexp(i, -kRescaleBits);
        scale += kRescaleBits;
        unit = scale > 2000 ? 0.0 : std::ldexp(1.0, static_cast<int>(-scale));
    }

    // d -> 2 z d + 1 for one plain step at z.
    void step(double zr, double zi) {
        const double nr = 2.0 * (zr * r - zi * i) + unit;
        const double ni = 2.0 * (zr * i + zi * r);
        r = nr;
        i = ni;
        rescale();
    }

    // d -> A d + B for a block.
    void block(const BlaStep &step) {
        const ComplexExp d(FloatExp(r, scale), FloatExp(i, scale));
        const ComplexExp next = step.a * d + step.b;
        scale = std::max(next.re.e, next.im.e);
        r = FloatExp(next.re.m, next.re.e - scale).toDouble();
        i = FloatExp(next.im.m, next.im.e - scale).toDouble();
        unit = scale > 2000 ? 0.0 : scale < -1000 ? 1.0 : std::ldexp(1.0, static_cast<int>(-scale));
        if (scale < -1000) { // cannot happen for a growing derivative; keep it finite
            r = i = 0.0;
            scale = 0;
        }
        rescale();
    }
};

bool applyInDoubles(const BlaStep &step, const DeepPixel &s, double &dr, double &di) {
    if (!step.fitsDouble || !s.dcInDoubles)
        return false;
    const double cr = step.br * s.dcr - step.bi * s.dci;
    const double ci = step.br * s.dci + step.bi * s.dcr;
    const double nr = step.ar * dr - step.ai * di + cr;
    const double ni = step.ar * di + step.ai * dr + ci;
    if (!(nr * nr + ni * ni >= kNarrowBelow2))
        return false;
    dr = nr;
    di = ni;
    return true;
}

EscapeExtras finish(const DeepPicture &p, const DeepPixel &s, double zr, double zi, const Derivative &d, int n,
                    ExtrasWanted wanted) {
    const std::complex<double> reference = p.orbitLast >= 1 ? p.orbitData()[1] : std::complex<double>();
    EscapeExtras extras = finishExtras(zr, zi, d.r, d.i, d.unit, n, reference.real() + s.dcr,
                                       reference.imag() + s.dci, wanted);
    if (!wanted.distance)
        return extras;
    // distance * 2^-scale / step, formed in logarithms: neither factor need
    // fit a double.
    const double log2Distance = std::log2(extras.distance) - static_cast<double>(d.scale) -
                                std::log2(std::fabs(p.stepX.m)) - static_cast<double>(p.stepX.e);
    extras.distance = std::exp2(log2Distance);
    return extras;
}

EscapeExtras interior(int limit) {
    EscapeExtras extras;
    extras.smooth = static_cast<float>(limit);
    return extras;
}

// The orbit run once more; with kDerivative false dz/dc stays at its start
// (the smooth value does not depend on it), which saves a complex product in
// floating exponents per approximation block and four products per step.
template <bool kDerivative>
EscapeExtras rerun(const DeepPicture &p, const ComplexExp &dc, int count, ExtrasWanted wanted) {
    const int limit = p.limit;
    if (limit <= 0 || count >= limit)
        return interior(limit);
    DeepPixel s;
    startDeepPixel(s, dc);
    Derivative d;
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
                const double zr = orbit[m].real() + dr;
                const double zi = orbit[m].imag() + di;
                if (!checked) {
                    const double r2 = zr * zr + zi * zi;
                    if (!(r2 <= 4.0))
                        return finish(p, s, zr, zi, d, n, wanted);
                    if (r2 < d2 || m == last) {
                        dr = zr;
                        di = zi;
                        d2 = r2;
                        m = 0;
                    }
                    if (n >= limit)
                        return interior(limit);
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
                        if constexpr (kDerivative)
                            d.block(*step);
                        if (!applyInDoubles(*step, s, dr, di)) {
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
                // z after a rebase is dz itself (the reference restarts at 0).
                if constexpr (kDerivative)
                    d.step(orbit[m].real() + dr, orbit[m].imag() + di);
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
        const ComplexExp &dc0 = s.dc;
        FloatExp d2 = s.dz.norm();
        if (!s.checked) {
            const ComplexExp reference(orbit[s.m].real(), orbit[s.m].imag());
            const ComplexExp z = reference + s.dz;
            const FloatExp r2 = z.norm();
            if (four < r2 || std::isnan(r2.m))
                return finish(p, s, z.re.toDouble(), z.im.toDouble(), d, s.n, wanted);
            if (r2 < d2 || s.m == last) {
                s.dz = z;
                d2 = r2;
                s.m = 0;
            }
            if (s.n >= limit)
                return interior(limit);
        }
        s.checked = false;
        if (gate && BlaTable::mayStartAt(s.m)) {
            if (const BlaStep *step = p.bla->find(s.m, sqrt(d2), limit - s.n)) {
                if constexpr (kDerivative)
                    d.block(*step);
                s.dz = step->a * s.dz + step->b * dc0;
                s.m += step->length;
                s.n += step->length;
                continue;
            }
        }
        if constexpr (kDerivative)
            d.step(orbit[s.m].real() + s.dz.re.toDouble(), orbit[s.m].imag() + s.dz.im.toDouble());
        const ComplexExp twice(2.0 * orbit[s.m].real(), 2.0 * orbit[s.m].imag());
        s.dz = (twice + s.dz) * s.dz + dc0;
        ++s.m;
        ++s.n;
    }
}

} // namespace

EscapeExtras deepEscapeExtras(const DeepPicture &p, const ComplexExp &dc, int count, ExtrasWanted wanted) {
    return wanted.distance || wanted.slope ? rerun<true>(p, dc, count, wanted) : rerun<false>(p, dc, count, wanted);
}

void deepExtrasRow(const DeepPicture &p, int row, int width, const int *counts, const ExtrasRow &out) {
    if (!out.wanted())
        return;
    ExtrasWanted wanted;
    wanted.distance = out.distance != nullptr;
    wanted.slope = out.slope != nullptr;
    const FloatExp rowOffset = p.rowOffset(row);
    for (int column = 0; column < width; ++column) {
        const int count = counts[column];
        if (count >= p.limit || count <= 0) {
            setInteriorExtras(out, column, p.limit);
            continue;
        }
        const EscapeExtras extras =
            deepEscapeExtras(p, ComplexExp(p.columnOffset(column), rowOffset), count, wanted);
        if (out.smooth)
            out.smooth[column] = extras.smooth;
        if (out.distance)
            out.distance[column] = static_cast<float>(extras.distance);
        if (out.slope)
            out.slope[column] = extras.slope;
    }
}

void deepSmoothRow(const DeepPicture &p, int row, int width, const int *counts, const std::complex<double> *escapes,
                   float *smooth) {
    const std::complex<double> reference = p.orbitLast >= 1 ? p.orbitData()[1] : std::complex<double>();
    const double ci = reference.imag() + p.rowOffset(row).toDouble();
    ExtrasWanted onlySmooth;
    onlySmooth.distance = false;
    onlySmooth.slope = false;
    for (int column = 0; column < width; ++column) {
        const int count = counts[column];
        if (count >= p.limit || count <= 0) {
            smooth[column] = static_cast<float>(p.limit);
            continue;
        }
        const double cr = reference.real() + p.columnOffset(column).toDouble();
        // dz/dc is not asked for: the smooth value does not depend on it.
        smooth[column] =
            finishExtras(escapes[column].real(), escapes[column].imag(), 1.0, 0.0, 1.0, count, cr, ci, onlySmooth)
                .smooth;
    }
}
