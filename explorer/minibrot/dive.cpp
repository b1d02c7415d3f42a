// The dive from minibrot to minibrot.
#include "explorer/minibrot/dive.h"

#include <algorithm>

namespace {

DeepReal smallerSide(const PreciseRegion &r) {
    return std::min<DeepReal>(r.xMax - r.xMin, r.yMax - r.yMin);
}

double aspectOf(const PreciseRegion &r) {
    return static_cast<double>((r.yMax - r.yMin) / (r.xMax - r.xMin));
}

} // namespace

DiveResult diveToDepth(const PreciseRegion &start, const DeepReal &depth, int maxPeriod,
                       const std::function<void(const std::string &)> &report, const StopCheck &stop) {
    DiveResult result;
    const double aspect = aspectOf(start);
    PreciseRegion region = start;
    for (int step = 1; step <= kMaxDiveSteps; ++step) {
        result.steps = step;
        const MinibrotSearch search = findMinibrot(region, maxPeriod, stop);
        if (search.outcome != SearchOutcome::found) {
            result.message = "step " + std::to_string(step) + ": " + search.message;
            return result;
        }
        const Minibrot &m = search.minibrot;
        result.minibrot = m;
        if (report)
            report("step " + std::to_string(step) + ": " + search.message);
        const DeepReal size = fromExp<DeepReal>(m.size);
        if (size * 4 <= depth || smallerSide(region) <= depth) {
            // Framed at the chosen depth (or the region is already as deep).
            result.region = frameMinibrot(m, static_cast<double>(depth / size), aspect);
            result.reached = true;
            return result;
        }
        // The point of interest: beside the cleft between the copy's cardioid
        // and its largest bulb (at -0.75 in the set's own coordinates),
        // turned and scaled with the copy.
        const DeepReal sx = fromExp<DeepReal>(m.scale.re), sy = fromExp<DeepReal>(m.scale.im);
        const DeepReal tx("-0.75"), ty("0.1");
        const DeepReal x = m.cx + sx * tx - sy * ty;
        const DeepReal y = m.cy + sx * ty + sy * tx;
        const DeepReal next = std::max<DeepReal>(depth, std::min<DeepReal>(size * sqrt(size), size / 64));
        region = regionAround(x, y, next, aspect);
    }
    result.message = "no target within " + std::to_string(kMaxDiveSteps) + " steps";
    return result;
}
