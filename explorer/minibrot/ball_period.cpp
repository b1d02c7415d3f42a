// The ball iteration of period detection, in doubles or in a Boost precision.
#include "explorer/minibrot/ball_period.h"

namespace {

// Iterations between two stop checks.
constexpr int kStopInterval = 256;

template <typename Real>
BallEnd walk(const DeepReal &cxIn, const DeepReal &cyIn, const FloatExp &radius, int maxPeriod,
             const std::function<bool(int)> &candidate, const StopCheck &stop) {
    const Real cx = static_cast<Real>(cxIn);
    const Real cy = static_cast<Real>(cyIn);
    Real x = 0, y = 0;
    // |z_n(c) - Z_n| <= r_n for every c of the disc: r_{n+1} = 2|Z_n| r_n + r_n^2 + radius.
    FloatExp r(0.0);
    FloatExp size(0.0);
    FloatExp closest(4.0);
    const FloatExp two(2.0);
    const FloatExp meaningless(16.0);
    bool ballMeans = true;
    bool contained = false;
    for (int n = 1; n <= maxPeriod; ++n) {
        if (ballMeans)
            r = (two * size + r) * r + radius;
        const Real xy = x * y;
        x = x * x - y * y + cx;
        y = xy + xy + cy;
        size = ComplexExp(toExp(x), toExp(y)).magnitude();
        bool offer = false;
        if (ballMeans) {
            if (!(r < size)) {
                // Only the first of a run: once the ball is as large as the
                // orbit's distance from 0 it goes on containing 0 without
                // telling anything new.
                offer = !contained;
                contained = true;
                ballMeans = !(meaningless < r);
            } else if (two < size - r) {
                return BallEnd::escaped;
            } else {
                contained = false;
            }
        } else if (two < size) {
            return BallEnd::exhausted;
        }
        // A new closest approach of the centre's orbit to 0: the centre lies
        // in the atom domain of period n, whose nucleus Newton reaches well
        // from there.
        // Only approaches at least twice as close count: an orbit settling
        // on an attracting cycle comes closer at every step, and each of
        // those would be a candidate to try.
        if (size < closest) {
            closest = size * FloatExp(0.5);
            offer = true;
        }
        if (offer && candidate(n))
            return BallEnd::accepted;
        if (n % kStopInterval == 0 && stopRequested(stop))
            return BallEnd::stopped;
    }
    return BallEnd::exhausted;
}

template <unsigned Bits>
std::optional<FloatExp> ratioAt(const DeepReal &cxIn, const DeepReal &cyIn, const FloatExp &radius, int period) {
    using Real = BinaryFloat<Bits>;
    const Real cx(cxIn), cy(cyIn);
    Real x = 0, y = 0;
    FloatExp r(0.0), size(0.0);
    const FloatExp two(2.0), meaningless(16.0);
    for (int n = 1; n <= period; ++n) {
        r = (two * size + r) * r + radius;
        const Real xy = x * y;
        x = x * x - y * y + cx;
        y = xy + xy + cy;
        size = ComplexExp(toExp(x), toExp(y)).magnitude();
        if (two < size - r)
            return std::nullopt;
        // Grown past any meaning: the quarter cannot be ruled out.
        if (meaningless < r)
            return size / r;
    }
    return size / r;
}

} // namespace

BallEnd walkBallPeriods(const DeepReal &cx, const DeepReal &cy, const FloatExp &radius, int maxPeriod,
                        bool doublePrecision, int bits, const std::function<bool(int)> &candidate,
                        const StopCheck &stop) {
    if (doublePrecision)
        return walk<double>(cx, cy, radius, maxPeriod, candidate, stop);
    return withPrecision(bits, [&]<unsigned B>() {
        return walk<BinaryFloat<B>>(cx, cy, radius, maxPeriod, candidate, stop);
    });
}

std::optional<FloatExp> ballRatioAt(const DeepReal &cx, const DeepReal &cy, const FloatExp &radius, int period,
                                    int bits) {
    return withPrecision(bits, [&]<unsigned B>() { return ratioAt<B>(cx, cy, radius, period); });
}
