// The minibrot key's search and zoom.
#include "explorer/minibrot/minibrot_zoom.h"

#include <algorithm>

#include "explorer/minibrot/minibrot_search.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

MinibrotZoom zoomToMinibrot(MandelbrotView &view, double factor, const StopCheck &stop) {
    MinibrotZoom zoom;
    const PreciseRegion region = currentRegion(view);
    const MinibrotSearch search = findMinibrot(region, std::max(view.maxIterations, kMinSearchPeriod), stop);
    zoom.note = "Minibrot: " + search.message;
    if (search.outcome != SearchOutcome::found)
        return zoom;
    const double aspect = static_cast<double>((region.yMax - region.yMin) / (region.xMax - region.xMin));
    const int limit = view.maxIterations;
    if (!setPreciseRegion(view, frameMinibrot(search.minibrot, factor, aspect))) {
        zoom.note = "Minibrot: " + search.message + ", too deep to show";
        return zoom;
    }
    view.setMaxIterations(framedIterationLimit(limit, search.minibrot.period));
    zoom.changed = true;
    return zoom;
}
