// The size estimate of a minibrot from its nucleus's orbit.
#include "explorer/minibrot/minibrot_size.h"

#include <algorithm>
#include <cmath>

namespace {

// Iterates the nucleus's orbit at the chosen precision, while the multiplier product and the sum
// of its inverses stay in wide-exponent doubles. A zero scale means failure or a stop alike, so
// callers must ask the stop check which it was.
constexpr int kStopInterval = 256;

template <unsigned Bits>
ComplexExp scaleAt(const DeepReal &cxIn, const DeepReal &cyIn, int period, const StopCheck &stop) {
    using Real = BinaryFloat<Bits>;
    const Real cx(cxIn), cy(cyIn);
    Real x = 0, y = 0;
    const ComplexExp one(1.0, 0.0);
    ComplexExp l = one;
    ComplexExp b = one;
    for (int n = 1; n < period; ++n) {
        const Real xy = x * y;
        x = x * x - y * y + cx;
        y = xy + xy + cy;
        const ComplexExp z(toExp(x), toExp(y));
        if (z.re.e > 16 || z.im.e > 16)
            return ComplexExp(0.0, 0.0); // not a nucleus: its orbit escapes
        l = scaled(z * l, FloatExp(2.0));
        // An orbit back at exactly 0 before the period ends makes l zero, and 1 / l would have no
        // value.
        if (l.norm().isZero())
            return ComplexExp(0.0, 0.0);
        b = b + divide(one, l);
        if (n % kStopInterval == 0 && stopRequested(stop))
            return ComplexExp(0.0, 0.0);
    }
    // For c = -1, period 2: l = -2, b = 1 - 1/2, so the denominator is 2 and the scale 0.5.
    const ComplexExp denominator = b * l * l;
    if (denominator.norm().isZero())
        return ComplexExp(0.0, 0.0);
    return divide(one, denominator);
}

} // namespace

ComplexExp minibrotScale(const DeepReal &cx, const DeepReal &cy, int period, int bits, const StopCheck &stop) {
    return withPrecision(bits, [&]<unsigned B>() { return scaleAt<B>(cx, cy, period, stop); });
}

double scaleAngle(const ComplexExp &scale) {
    // Both parts brought to one exponent; the smaller one may vanish.
    const std::int64_t e = scale.re.isZero() ? scale.im.e
                           : scale.im.isZero() ? scale.re.e
                                               : std::max(scale.re.e, scale.im.e);
    const auto at = [e](const FloatExp &v) {
        // The difference is at most 0; the floor of -1100 keeps the int cast in range, and ldexp
        // already underflows to 0 there.
        return v.isZero() ? 0.0 : std::ldexp(v.m, static_cast<int>(std::max<std::int64_t>(v.e - e, -1100)));
    };
    return std::atan2(at(scale.im), at(scale.re));
}
