// The minibrot key's search and zoom.
#include "explorer/minibrot/minibrot_zoom.h"

#include <algorithm>

#include "explorer/minibrot/dive.h"
#include "explorer/minibrot/minibrot_search.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

namespace {

// The view is centred on the minibrot's nucleus (within a thousandth of the
// view) and shows it at no more than 1.5 times the framing factor.
bool alreadyFramed(const PreciseRegion &region, const Minibrot &m, double factor) {
    const DeepReal side = std::min<DeepReal>(region.xMax - region.xMin, region.yMax - region.yMin);
    const DeepReal dx = (region.xMin + region.xMax) / 2 - m.cx, dy = (region.yMin + region.yMax) / 2 - m.cy;
    return abs(dx) < side / 1000 && abs(dy) < side / 1000 && side <= fromExp<DeepReal>(m.size) * DeepReal(factor * 1.5);
}

} // namespace

MinibrotZoom zoomToMinibrot(MandelbrotView &view, double factor, const StopCheck &stop) {
    MinibrotZoom zoom;
    const PreciseRegion region = currentRegion(view);
    const int limit = std::max(view.maxIterations, kMinSearchPeriod);
    MinibrotSearch search = findMinibrot(region, limit, stop);
    if (search.outcome == SearchOutcome::found && alreadyFramed(region, search.minibrot, factor)) {
        // Pressed again: one step of the dive, to the next minibrot beside
        // this one. Where it was found from is not known here; the views
        // it is found from are about the square root of its size.
        search = minibrotBeside(search.minibrot, sqrt(fromExp<DeepReal>(search.minibrot.size)), limit, stop);
    }
    zoom.note = "Minibrot: " + search.message;
    if (search.outcome != SearchOutcome::found)
        return zoom;
    const double aspect = static_cast<double>((region.yMax - region.yMin) / (region.xMax - region.xMin));
    const int current = view.maxIterations;
    if (!setPreciseRegion(view, frameMinibrot(search.minibrot, factor, aspect))) {
        zoom.note = "Minibrot: " + search.message + ", too deep to show";
        return zoom;
    }
    view.setMaxIterations(framedIterationLimit(current, search.minibrot.period));
    zoom.changed = true;
    return zoom;
}
