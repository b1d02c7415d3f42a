// The search for the nearest minibrot of a region.
#include "explorer/minibrot/minibrot_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "explorer/minibrot/ball_period.h"
#include "explorer/minibrot/minibrot_size.h"
#include "explorer/minibrot/nucleus.h"
#include "explorer/view/view.h"

namespace {

// Newton stops at span * 2^-kFirstAccuracyBits, then again at
// size * 2^-kSizeAccuracyBits until the size no longer asks for more.
constexpr int kFirstAccuracyBits = 48;
constexpr int kSizeAccuracyBits = 56;
// Searches round the centre in regions this much smaller each time.
constexpr int kShrinkSteps = 8;
constexpr int kShrinkFactor = 16;

bool inside(const PreciseRegion &region, const DeepReal &x, const DeepReal &y) {
    return region.xMin <= x && x <= region.xMax && region.yMin <= y && y <= region.yMax;
}

FloatExp exp2Times(const FloatExp &value, int bits) {
    return value * FloatExp(1.0, bits + 1) * FloatExp(0.5);
}

DeepReal centreX(const PreciseRegion &r) {
    return (r.xMin + r.xMax) / 2;
}

DeepReal centreY(const PreciseRegion &r) {
    return (r.yMin + r.yMax) / 2;
}

PreciseRegion bounded(const DeepReal &xMin, const DeepReal &xMax, const DeepReal &yMin, const DeepReal &yMax) {
    PreciseRegion r;
    r.xMin = xMin;
    r.xMax = xMax;
    r.yMin = yMin;
    r.yMax = yMax;
    return r;
}

FloatExp halfDiagonal(const PreciseRegion &r) {
    const DeepReal w = (r.xMax - r.xMin) / 2, h = (r.yMax - r.yMin) / 2;
    return toExp(sqrt(w * w + h * h));
}

// Newton's basin round a nucleus may be far smaller than the region. So the
// region is split into quarters, and only where the ball of a quarter still
// contains 0 after `period` iterations (which it must if a nucleus of that
// period lies in the quarter) does the search go on: Newton starts from the
// centre of the part, and where it misses, the part's quarters follow, the
// one whose ball comes closest to containing 0 first, depth first. A
// candidate period without any such quarter costs no Newton step at all.
NewtonResult locateNucleus(const PreciseRegion &region, int period, const FloatExp &accuracy,
                           const StopCheck &stop, bool &newtonRan) {
    newtonRan = false;
    constexpr int kMaxSplits = 40;
    constexpr int kMaxNewtonRuns = 24;
    constexpr int kNewtonSteps = 32;
    struct Part {
        PreciseRegion region;
        int splits;
    };
    std::vector<Part> pending{{region, 0}};
    NewtonResult result;
    int runs = 0;
    while (!pending.empty() && runs < kMaxNewtonRuns) {
        const Part part = pending.back();
        pending.pop_back();
        const PreciseRegion &p = part.region;
        const DeepReal midX = centreX(p), midY = centreY(p);
        const PreciseRegion quarters[4] = {
            bounded(p.xMin, midX, midY, p.yMax), bounded(midX, p.xMax, midY, p.yMax),
            bounded(p.xMin, midX, p.yMin, midY), bounded(midX, p.xMax, p.yMin, midY)};
        const int bits = gridBits(quarters[0]) + 64;
        std::vector<std::pair<FloatExp, int>> open;
        for (int q = 0; q < 4; ++q) {
            const auto ratio = ballRatioAt(centreX(quarters[q]), centreY(quarters[q]), halfDiagonal(quarters[q]),
                                           period, bits);
            if (ratio && !(FloatExp(1.0) < *ratio))
                open.emplace_back(*ratio, q);
        }
        if (stopRequested(stop))
            break;
        if (open.empty())
            continue;
        result = findNucleus(midX, midY, period, accuracy, stop, kNewtonSteps);
        newtonRan = true;
        ++runs;
        if (result.stopped || (result.converged && inside(region, result.cx, result.cy)))
            return result;
        if (part.splits >= kMaxSplits)
            continue;
        // The closest quarter goes on the stack last, to come first.
        std::sort(open.begin(), open.end(),
                  [](const auto &a, const auto &b) { return b.first < a.first; });
        for (const auto &entry : open)
            pending.push_back({quarters[entry.second], part.splits + 1});
    }
    result.converged = false;
    result.stopped = stopRequested(stop);
    return result;
}

std::string periodText(int period) {
    return "period " + std::to_string(period);
}

} // namespace

std::string sizeText(const FloatExp &size) {
    if (size.isZero())
        return "0";
    // m * 2^e = 10^(log10 m + e log10 2): the decimal exponent and mantissa.
    const double decimal = std::log10(std::fabs(size.m)) + static_cast<double>(size.e) * std::log10(2.0);
    double exponent = std::floor(decimal);
    double mantissa = std::pow(10.0, decimal - exponent);
    if (mantissa >= 9.995) {
        mantissa /= 10;
        exponent += 1;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2fe%c%02lld", mantissa, exponent < 0 ? '-' : '+',
                  static_cast<long long>(std::fabs(exponent)));
    return text;
}

namespace {

MinibrotSearch searchOnce(const PreciseRegion &region, int maxPeriod, const StopCheck &stop) {
    MinibrotSearch search;
    const DeepReal cx = centreX(region);
    const DeepReal cy = centreY(region);
    const FloatExp radius = halfDiagonal(region);
    const FloatExp span = toExp(std::min(region.xMax - region.xMin, region.yMax - region.yMin));
    const bool deep = isDeepRegion(region);
    const int ballBits = deep ? gridBits(region) + 64 : 64;

    int tried = 0;
    int lastPeriod = 0;
    NewtonResult found;
    const auto candidate = [&](int period) {
        bool newtonRan = false;
        found = locateNucleus(region, period, exp2Times(span, -kFirstAccuracyBits), stop, newtonRan);
        if (newtonRan) {
            ++tried;
            lastPeriod = period;
        }
        return found.stopped || found.converged || tried >= kMaxCandidatePeriods;
    };
    const BallEnd end = walkBallPeriods(cx, cy, radius, maxPeriod, !deep, ballBits, candidate, stop);
    if (end == BallEnd::stopped || found.stopped) {
        search.outcome = SearchOutcome::stopped;
        search.message = "search stopped";
        return search;
    }
    if (!found.converged) {
        if (tried == 0) {
            search.outcome = SearchOutcome::noMinibrot;
            search.escapes = end == BallEnd::escaped;
            search.message = end == BallEnd::escaped ? "no minibrot: the whole view escapes"
                                                     : "no minibrot within " + std::to_string(maxPeriod) +
                                                           " iterations";
        } else {
            search.outcome = SearchOutcome::notConverged;
            search.message = "no minibrot: Newton's method reached no nucleus in the view (" +
                             periodText(lastPeriod) + ")";
        }
        return search;
    }

    return refineMinibrot(found, exp2Times(span, -kFirstAccuracyBits), stop);
}

} // namespace

MinibrotSearch refineMinibrot(NewtonResult found, FloatExp accuracy, const StopCheck &stop) {
    MinibrotSearch search;
    // Refine until the nucleus is known far below the minibrot's size.
    Minibrot &m = search.minibrot;
    for (int round = 0; round < 8; ++round) {
        m.period = found.period;
        m.cx = found.cx;
        m.cy = found.cy;
        m.scale = minibrotScale(m.cx, m.cy, m.period, newtonBits(accuracy, m.period), stop);
        if (stopRequested(stop)) {
            search.outcome = SearchOutcome::stopped;
            search.message = "search stopped";
            return search;
        }
        m.size = m.scale.magnitude();
        const FloatExp wanted = exp2Times(m.size, -kSizeAccuracyBits);
        if (!(wanted < accuracy))
            break;
        accuracy = wanted;
        found = findNucleus(m.cx, m.cy, m.period, accuracy, stop);
        if (found.stopped) {
            search.outcome = SearchOutcome::stopped;
            search.message = "search stopped";
            return search;
        }
        if (!found.converged) {
            search.outcome = SearchOutcome::notConverged;
            search.message = "no minibrot: Newton's method did not converge (" + periodText(m.period) + ")";
            return search;
        }
    }
    m.angle = scaleAngle(m.scale);
    search.outcome = SearchOutcome::found;
    search.message = periodText(m.period) + ", size " + sizeText(m.size);
    return search;
}

MinibrotSearch findMinibrot(const PreciseRegion &region, int maxPeriod, const StopCheck &stop) {
    MinibrotSearch first = searchOnce(region, maxPeriod, stop);
    if (first.outcome == SearchOutcome::found || first.outcome == SearchOutcome::stopped || first.escapes)
        return first;
    // The ball of a large region grows past any meaning before the period of
    // the nuclei inside is reached: a smaller region round the same centre
    // sees further. Its nucleus still lies in the region.
    PreciseRegion part = region;
    for (int shrink = 1; shrink <= kShrinkSteps; ++shrink) {
        const DeepReal cx = centreX(part), cy = centreY(part);
        const DeepReal w = (part.xMax - part.xMin) / (2 * kShrinkFactor);
        const DeepReal h = (part.yMax - part.yMin) / (2 * kShrinkFactor);
        part = bounded(cx - w, cx + w, cy - h, cy + h);
        MinibrotSearch search = searchOnce(part, maxPeriod, stop);
        if (search.outcome == SearchOutcome::found || search.outcome == SearchOutcome::stopped)
            return search;
    }
    return first;
}

PreciseRegion regionAround(const DeepReal &x, const DeepReal &y, const DeepReal &side, double aspect) {
    DeepReal width = side, height = side;
    if (aspect >= 1)
        height = side * DeepReal(aspect);
    else
        width = side / DeepReal(aspect);
    PreciseRegion r;
    r.xMin = x - width / 2;
    r.xMax = x + width / 2;
    r.yMin = y - height / 2;
    r.yMax = y + height / 2;
    return r;
}

PreciseRegion frameMinibrot(const Minibrot &minibrot, double factor, double aspect) {
    return regionAround(minibrot.cx, minibrot.cy, fromExp<DeepReal>(minibrot.size) * DeepReal(factor), aspect);
}

int framedIterationLimit(int current, int period) {
    const std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(period) * 10, kMaxIterationsCap);
    return static_cast<int>(std::max<std::int64_t>(current, wanted));
}
