// The dive from minibrot to minibrot.
#include "explorer/minibrot/dive.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kStopInterval = 256;
// Periods tried from one point of interest, shortest Newton step first.
constexpr int kPeriodsTried = 4;
// Newton's method may end this many g from the point of interest.
constexpr double kMaxReach = 4.0;
// The offsets of the points of interest tried in turn, in units of g, in the
// minibrot's own orientation (1 points from its nucleus towards its cusp).
// Across the axis first: beyond the cusp and behind the copy the orbit
// follows the minibrot's for longer and finds fewer periods.
constexpr std::pair<double, double> kOffsets[] = {{0.0, 0.5}, {0.0, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};

DeepReal smallerSide(const PreciseRegion &r) {
    return std::min<DeepReal>(r.xMax - r.xMin, r.yMax - r.yMin);
}

double aspectOf(const PreciseRegion &r) {
    return static_cast<double>((r.yMax - r.yMin) / (r.xMax - r.xMin));
}

struct Candidate {
    FloatExp step; // |z_n / (dz_n/dc)|: how far Newton's first step for period n goes
    int period;
};

// The periods n (above the minibrot's own, and no multiple of it: those are
// its bulbs) at which the orbit of (x, y) comes closest to a nucleus of
// period n by Newton's measure, until the orbit escapes.
template <unsigned Bits>
std::vector<Candidate> closeApproaches(const DeepReal &xIn, const DeepReal &yIn, int above, int maxPeriod,
                                       const StopCheck &stop) {
    using Real = BinaryFloat<Bits>;
    const Real cx(xIn), cy(yIn);
    Real x = 0, y = 0;
    ComplexExp d(0.0, 0.0);
    const FloatExp two(2.0), one(1.0);
    std::vector<Candidate> found;
    for (int n = 1; n <= maxPeriod; ++n) {
        const ComplexExp z(toExp(x), toExp(y));
        const ComplexExp twoZD = z * d;
        d = ComplexExp(two * twoZD.re + one, two * twoZD.im);
        const Real xy = x * y;
        x = x * x - y * y + cx;
        y = xy + xy + cy;
        const double fx = static_cast<double>(x), fy = static_cast<double>(y);
        if (fx * fx + fy * fy > 4.0)
            break;
        if (n > above && (above == 1 || n % above != 0) && !d.norm().isZero())
            found.push_back({divide(ComplexExp(toExp(x), toExp(y)), d).magnitude(), n});
        if (n % kStopInterval == 0 && stopRequested(stop))
            return {};
    }
    const std::size_t kept = std::min<std::size_t>(found.size(), kPeriodsTried);
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(),
                      [](const Candidate &a, const Candidate &b) {
                          return a.step < b.step || (!(b.step < a.step) && a.period < b.period);
                      });
    found.resize(kept);
    return found;
}

} // namespace

MinibrotSearch minibrotBeside(const Minibrot &m, const DeepReal &scale, int maxPeriod, const StopCheck &stop) {
    MinibrotSearch none;
    none.outcome = SearchOutcome::noMinibrot;
    none.message = "no minibrot beside the one of period " + std::to_string(m.period);
    const DeepReal size = fromExp<DeepReal>(m.size);
    const DeepReal g = sqrt(scale * size);
    const FloatExp gExp = toExp(g);
    // The unit vector of the minibrot's orientation.
    const DeepReal ux = fromExp<DeepReal>(m.scale.re) / size, uy = fromExp<DeepReal>(m.scale.im) / size;
    const FloatExp first = gExp * FloatExp(1.0, -47);
    // The next period is about twice this one's: a limit set for the start
    // must not end the dive.
    maxPeriod = std::max(maxPeriod, 4 * m.period);
    const int bits = newtonBits(first, maxPeriod);
    for (const auto &[ox, oy] : kOffsets) {
        const DeepReal x = m.cx + (ux * DeepReal(ox) - uy * DeepReal(oy)) * g;
        const DeepReal y = m.cy + (ux * DeepReal(oy) + uy * DeepReal(ox)) * g;
        const std::vector<Candidate> candidates = withPrecision(
            bits, [&]<unsigned B>() { return closeApproaches<B>(x, y, m.period, maxPeriod, stop); });
        if (stopRequested(stop)) {
            none.outcome = SearchOutcome::stopped;
            none.message = "search stopped";
            return none;
        }
        for (const Candidate &c : candidates) {
            const NewtonResult nucleus = findNucleus(x, y, c.period, first, stop);
            if (nucleus.stopped || stopRequested(stop)) {
                none.outcome = SearchOutcome::stopped;
                none.message = "search stopped";
                return none;
            }
            if (!nucleus.converged || nucleus.period == m.period)
                continue;
            const DeepReal dx = nucleus.cx - x, dy = nucleus.cy - y;
            if (sqrt(dx * dx + dy * dy) > g * DeepReal(kMaxReach))
                continue;
            MinibrotSearch next = refineMinibrot(nucleus, first, stop);
            if (next.outcome == SearchOutcome::stopped)
                return next;
            if (next.outcome == SearchOutcome::found && next.minibrot.size < m.size)
                return next;
        }
    }
    return none;
}

DiveResult diveToDepth(const PreciseRegion &start, const DeepReal &depth, int maxPeriod,
                       const std::function<void(const std::string &)> &report, const StopCheck &stop) {
    DiveResult result;
    const double aspect = aspectOf(start);
    DeepReal scale = smallerSide(start);
    Minibrot last;
    for (int step = 1; step <= kMaxDiveSteps; ++step) {
        result.steps = step;
        const MinibrotSearch search =
            step == 1 ? findMinibrot(start, maxPeriod, stop) : minibrotBeside(last, scale, maxPeriod, stop);
        if (search.outcome != SearchOutcome::found) {
            result.message = "step " + std::to_string(step) + ": " + search.message;
            return result;
        }
        const Minibrot &m = search.minibrot;
        // The scale the next point of interest is reckoned from: the
        // geometric mean g that led to this minibrot.
        if (step > 1)
            scale = sqrt(scale * fromExp<DeepReal>(last.size));
        result.minibrot = m;
        if (report)
            report("step " + std::to_string(step) + ": " + search.message);
        const DeepReal size = fromExp<DeepReal>(m.size);
        if (size * 4 <= depth || scale <= depth) {
            // Framed at the chosen depth (or the start is already as deep).
            result.region = regionAround(m.cx, m.cy, depth, aspect);
            result.reached = true;
            return result;
        }
        last = m;
    }
    result.message = "no target within " + std::to_string(kMaxDiveSteps) + " steps";
    return result;
}
