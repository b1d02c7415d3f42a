// Newton's method for nuclei.
#include "explorer/minibrot/nucleus.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kStopInterval = 256;
// |z| beyond 2^kEscapeExponent: escaped for good.
constexpr int kEscapeExponent = 16;

template <unsigned Bits>
NewtonResult newton(const DeepReal &cxIn, const DeepReal &cyIn, int period, const FloatExp &tolerance,
                    const StopCheck &stop, int maxSteps) {
    using Real = BinaryFloat<Bits>;
    Real cx(cxIn), cy(cyIn);
    NewtonResult result;
    result.period = period;
    // |z_q / dz_q| at the divisors q of the period: the distance to a
    // nucleus of period q, as a Newton step for q would go.
    std::vector<int> divisors;
    for (int q = 1; q < period; ++q)
        if (period % q == 0)
            divisors.push_back(q);
    std::vector<FloatExp> divisorSteps(divisors.size());
    const FloatExp two(2.0), one(1.0), far(8.0);
    for (int step = 1; step <= maxSteps; ++step) {
        Real x = 0, y = 0;
        ComplexExp d(0.0, 0.0);
        std::size_t nextDivisor = 0;
        for (int n = 1; n <= period; ++n) {
            const ComplexExp z(toExp(x), toExp(y));
            // An orbit that escapes leaves nothing for Newton to steer by
            // (and would soon overflow any exponent).
            if (z.re.e > kEscapeExponent || z.im.e > kEscapeExponent)
                return result;
            const ComplexExp twoZD = z * d;
            d = ComplexExp(two * twoZD.re + one, two * twoZD.im);
            const Real xy = x * y;
            x = x * x - y * y + cx;
            y = xy + xy + cy;
            if (nextDivisor < divisors.size() && divisors[nextDivisor] == n) {
                divisorSteps[nextDivisor] = divide(ComplexExp(toExp(x), toExp(y)), d).magnitude();
                ++nextDivisor;
            }
            if (n % kStopInterval == 0 && stopRequested(stop)) {
                result.stopped = true;
                return result;
            }
        }
        result.steps = step;
        if (d.norm().isZero())
            return result;
        const ComplexExp delta = divide(ComplexExp(toExp(x), toExp(y)), d);
        if (!std::isfinite(delta.re.m) || !std::isfinite(delta.im.m))
            return result;
        cx -= fromExp<Real>(delta.re);
        cy -= fromExp<Real>(delta.im);
        if (far < ComplexExp(toExp(cx), toExp(cy)).magnitude())
            return result;
        if (delta.magnitude() < tolerance) {
            result.converged = true;
            break;
        }
    }
    result.cx = DeepReal(cx);
    result.cy = DeepReal(cy);
    // The lowest divisor whose nucleus is where we are, within far less than
    // the tolerance scaled up by a safety margin.
    const FloatExp near = tolerance * FloatExp(1.0, 16);
    for (std::size_t i = 0; i < divisors.size(); ++i) {
        if (divisorSteps[i] < near) {
            result.period = divisors[i];
            break;
        }
    }
    return result;
}

} // namespace

int newtonBits(const FloatExp &tolerance, int period) {
    const double resolve = -log2Of(tolerance);
    const double rounding = std::log2(static_cast<double>(std::max(period, 1)));
    return static_cast<int>(std::ceil(resolve + rounding)) + 48;
}

NewtonResult findNucleus(const DeepReal &cx, const DeepReal &cy, int period, const FloatExp &tolerance,
                         const StopCheck &stop, int maxSteps) {
    return withPrecision(newtonBits(tolerance, period), [&]<unsigned B>() {
        return newton<B>(cx, cy, period, tolerance, stop, maxSteps);
    });
}
