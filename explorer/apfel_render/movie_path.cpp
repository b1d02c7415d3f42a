// Frame views of a zoom movie. Per axis, the width after a fraction t of the
// zoom is w(t) = ws * (wt / ws)^t. Zooming about a fixed point means every edge
// moves by the same share s of its way, s = (ws - w) / (ws - wt), so each edge
// is start + s * (target - start): the centre reaches the target's exactly when
// the width does.
#include "explorer/apfel_render/movie_path.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// ln 2 split so that n * kLn2High is exact for every exponent of a double
// (kLn2High has 32 significant bits); kLn2Low holds the rest.
constexpr double kLn2 = 0.693147180559945309417232121458;
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;

bool ordered(const MandelbrotView &view) {
    // A deep view's doubles may coincide; its precise bounds are ordered.
    if (view.preciseRegion)
        return view.preciseRegion->xMin < view.preciseRegion->xMax && view.preciseRegion->yMin < view.preciseRegion->yMax;
    return view.xMin < view.xMax && view.yMin < view.yMax;
}

// Share of the way along one axis after fraction t of the movie.
double edgeShare(double startWidth, double targetWidth, double t) {
    if (startWidth == targetWidth)
        return t;
    const double width = startWidth * movieExp(t * movieLog(targetWidth / startWidth));
    return (startWidth - width) / (startWidth - targetWidth);
}

double between(double from, double to, double share) {
    return from + share * (to - from);
}

// from + (to - from) * k / n, rounded to the nearest whole number (halves
// away from zero), in integers.
// The deep counterpart of edgeShare: ws * (wt / ws)^t with the power's
// logarithm in doubles (split into a power of two and a rest, so that it
// neither overflows nor underflows) and everything else in full precision.
DeepReal deepEdgeShare(const DeepReal &startWidth, const DeepReal &targetWidth, double t) {
    if (startWidth == targetWidth)
        return DeepReal(t);
    int exponent = 0;
    const double mantissa = static_cast<double>(frexp(targetWidth / startWidth, &exponent));
    const double logRatio = exponent * kLn2High + (exponent * kLn2Low + movieLog(mantissa));
    const double x = t * logRatio;
    const double n = std::floor(x / kLn2 + 0.5);
    const double r = (x - n * kLn2High) - n * kLn2Low;
    const DeepReal width = startWidth * ldexp(DeepReal(movieExp(r)), static_cast<int>(n));
    return (startWidth - width) / (startWidth - targetWidth);
}

DeepReal deepBetween(const DeepReal &from, const DeepReal &to, const DeepReal &share) {
    return from + share * (to - from);
}

// The coordinate that keeps its place on one axis: the edges move as
// from + s * (to - from), so it is the one point whose share of the width is
// the same at both ends.
DeepReal fixedOnAxis(const DeepReal &fromMin, const DeepReal &fromMax, const DeepReal &toMin, const DeepReal &toMax) {
    const DeepReal fromWidth = fromMax - fromMin;
    const DeepReal toWidth = toMax - toMin;
    if (fromWidth == toWidth)
        return (toMin + toMax) / 2;
    return fromMin + (fromMin - toMin) / (toWidth - fromWidth) * fromWidth;
}

std::int64_t limitBetween(std::int64_t from, std::int64_t to, std::int64_t k, std::int64_t n) {
    const std::int64_t numerator = (to - from) * k;
    const std::int64_t rounded = numerator >= 0 ? (2 * numerator + n) / (2 * n) : -((-2 * numerator + n) / (2 * n));
    return from + rounded;
}

} // namespace

double movieLog(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent); // exact: x = m * 2^exponent, m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        exponent -= 1;
    }
    // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double term = s;
    double sum = 0.0;
    for (int k = 1; k < 40; k += 2) {
        sum += term / k;
        term *= s2;
    }
    return exponent * kLn2High + (exponent * kLn2Low + 2.0 * sum);
}

double movieExp(double x) {
    // x = n ln2 + r with |r| <= ln2 / 2; e^x = 2^n e^r.
    const double n = std::floor(x / kLn2 + 0.5);
    const double r = (x - n * kLn2High) - n * kLn2Low;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 24; ++k) {
        term = term * r / k;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(n));
}

MoviePath::MoviePath(const MandelbrotView &start, const MandelbrotView &target, int frameCount)
    : start_(start), target_(target), frameCount_(frameCount) {
    if (frameCount < 1)
        throw std::invalid_argument("a movie needs at least one frame");
    if (!ordered(start) || !ordered(target))
        throw std::invalid_argument("the start and target views need regions with xMin < xMax and yMin < yMax");
    deep_ = start.preciseRegion || target.preciseRegion;
    if (deep_) {
        startRegion_ = currentRegion(start);
        targetRegion_ = currentRegion(target);
    }
}

DeepReal MoviePath::fixedX() const {
    const PreciseRegion from = currentRegion(start_), to = currentRegion(target_);
    return fixedOnAxis(from.xMin, from.xMax, to.xMin, to.xMax);
}

DeepReal MoviePath::fixedY() const {
    const PreciseRegion from = currentRegion(start_), to = currentRegion(target_);
    return fixedOnAxis(from.yMin, from.yMax, to.yMin, to.yMax);
}

MandelbrotView MoviePath::frame(int k) const {
    if (k < 0 || k >= frameCount_)
        throw std::out_of_range("frame " + std::to_string(k) + " is not in a movie of " +
                                std::to_string(frameCount_) + " frames");
    MandelbrotView view = target_;
    if (k == frameCount_ - 1)
        return view;
    const double t = static_cast<double>(k) / static_cast<double>(frameCount_ - 1);
    view.setMaxIterations(limitBetween(start_.maxIterations, target_.maxIterations, k, frameCount_ - 1));
    if (deep_) {
        const PreciseRegion &from = startRegion_, &to = targetRegion_;
        PreciseRegion region = from;
        if (k > 0) {
            const DeepReal sx = deepEdgeShare(from.xMax - from.xMin, to.xMax - to.xMin, t);
            const DeepReal sy = deepEdgeShare(from.yMax - from.yMin, to.yMax - to.yMin, t);
            region.xMin = deepBetween(from.xMin, to.xMin, sx);
            region.xMax = deepBetween(from.xMax, to.xMax, sx);
            region.yMin = deepBetween(from.yMin, to.yMin, sy);
            region.yMax = deepBetween(from.yMax, to.yMax, sy);
        }
        if (!setPreciseRegion(view, region))
            throw std::runtime_error("frame " + std::to_string(k) + " of the movie has no region that can be held");
        return view;
    }
    const double sx = edgeShare(start_.xMax - start_.xMin, target_.xMax - target_.xMin, t);
    const double sy = edgeShare(start_.yMax - start_.yMin, target_.yMax - target_.yMin, t);
    if (k == 0) {
        view.setRegion(start_.region());
    } else {
        view.setRegion(between(start_.xMin, target_.xMin, sx), between(start_.xMax, target_.xMax, sx),
                       between(start_.yMin, target_.yMin, sy), between(start_.yMax, target_.yMax, sy));
    }
    return view;
}
