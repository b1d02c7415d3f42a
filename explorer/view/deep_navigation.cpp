// Region candidates of the mouse and the keys in both regimes.
#include "explorer/view/deep_navigation.h"

#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

namespace {

// Accepts a double candidate as it always was, unless the view is deep (or
// deeper than the threshold while held in doubles, as setRegion allows) or
// the candidate would be: then precise() is computed and set instead.
template <typename Precise>
bool setEither(MandelbrotView &view, const Region &doubles, Precise precise) {
    // The candidate's doubles are tested too, so the zoom that first crosses the threshold is
    // already computed precisely from the view's exact doubles.
    if (!view.preciseRegion && !isDeepRegion(view.region()) && !isDeepRegion(doubles))
        return view.setRegion(doubles);
    // A result that is no longer deep is passed on by setPreciseRegion to view.setRegion, which is
    // how zooming out gets back to doubles.
    return setPreciseRegion(view, precise(currentRegion(view)));
}

} // namespace

bool zoomToRectangle(MandelbrotView &view, double x0, double y0, double x1, double y1) {
    // Rows count downwards while y grows upwards, so the lower pixel edge y1 gives yMin.
    const Region doubles{view.xMap(x0), view.xMap(x1), view.yMap(y1), view.yMap(y0)};
    const int width = view.mappingWidth();
    const int height = view.mappingHeight();
    return setEither(view, doubles, [&](const PreciseRegion &r) {
        // Size of one pixel: with x from -2 to 2 over 800 pixels dx is 0.005, so a drag from 200
        // to 600 gives -1 to 1.
        const DeepReal dx = (r.xMax - r.xMin) / width;
        const DeepReal dy = (r.yMax - r.yMin) / height;
        PreciseRegion c;
        c.xMin = r.xMin + DeepReal(x0) * dx;
        c.xMax = r.xMin + DeepReal(x1) * dx;
        c.yMin = r.yMax - DeepReal(y1) * dy;
        c.yMax = r.yMax - DeepReal(y0) * dy;
        return c;
    });
}

bool zoomOut(MandelbrotView &view) {
    // Half the span goes on each side: -1..1 becomes -2..2.
    const double dx = (view.xMax - view.xMin) * 0.5;
    const double dy = (view.yMax - view.yMin) * 0.5;
    const Region doubles{view.xMin - dx, view.xMax + dx, view.yMin - dy, view.yMax + dy};
    return setEither(view, doubles, [](const PreciseRegion &r) {
        const DeepReal dx = (r.xMax - r.xMin) / 2;
        const DeepReal dy = (r.yMax - r.yMin) / 2;
        PreciseRegion c;
        c.xMin = r.xMin - dx;
        c.xMax = r.xMax + dx;
        c.yMin = r.yMin - dy;
        c.yMax = r.yMax + dy;
        return c;
    });
}

// With bounds 0..8 and divisor 8, right gives 1..9, with Shift 0..9 and with Alt 1..8; with both
// held no edge moves.
bool panRegion(MandelbrotView &view, PanKey key, double divisor, bool shift, bool alt) {
    // Signs of the move along x and y.
    const int sx = key == PanKey::left ? -1 : key == PanKey::right ? 1 : 0;
    const int sy = key == PanKey::down ? -1 : key == PanKey::up ? 1 : 0;
    const double dx = (view.xMax - view.xMin) / divisor;
    const double dy = (view.yMax - view.yMin) / divisor;
    Region doubles = view.region();
    if (sx != 0) {
        if (!shift)
            doubles.xMin = sx < 0 ? doubles.xMin - dx : doubles.xMin + dx;
        if (!alt)
            doubles.xMax = sx < 0 ? doubles.xMax - dx : doubles.xMax + dx;
    }
    if (sy != 0) {
        if (!shift)
            doubles.yMin = sy < 0 ? doubles.yMin - dy : doubles.yMin + dy;
        if (!alt)
            doubles.yMax = sy < 0 ? doubles.yMax - dy : doubles.yMax + dy;
    }
    return setEither(view, doubles, [&](const PreciseRegion &r) {
        // The sign is 0 on an axis the key does not move, so its step is zero and its bounds stay
        // exact without a branch.
        const DeepReal pdx = (r.xMax - r.xMin) / DeepReal(divisor) * sx;
        const DeepReal pdy = (r.yMax - r.yMin) / DeepReal(divisor) * sy;
        // Starting from a copy keeps held edges; even an unchanged deep region makes
        // setPreciseRegion drop view.deepPicture.
        PreciseRegion c = r;
        if (!shift) {
            c.xMin += pdx;
            c.yMin += pdy;
        }
        if (!alt) {
            c.xMax += pdx;
            c.yMax += pdy;
        }
        return c;
    });
}
