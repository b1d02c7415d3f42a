// The invariants every view keeps, whatever file, picture or text it was
// loaded from, shared by the fuzz targets that load views.
#pragma once

#include <cmath>

#include "explorer/colour/palette.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/region.h"
#include "explorer/view/view.h"
#include "tests/fuzz/fuzz_check.h"

namespace fuzz {

// Whatever a file holds, the view stays finite, ordered and inside the home
// region: a region that clamps to nothing is refused, not stored inverted.
// A deep view is ordered in full precision; its doubles, the nearest ones to
// its bounds, may meet where the region is narrower than a double's step.
inline void checkView(const MandelbrotView &view) {
    FUZZ_CHECK(std::isfinite(view.xMin) && std::isfinite(view.xMax));
    FUZZ_CHECK(std::isfinite(view.yMin) && std::isfinite(view.yMax));
    if (view.preciseRegion) {
        const PreciseRegion &r = *view.preciseRegion;
        FUZZ_CHECK(r.xMin < r.xMax && r.yMin < r.yMax);
        FUZZ_CHECK(r.xMin >= homeRegion.xMin && r.xMax <= homeRegion.xMax);
        FUZZ_CHECK(r.yMin >= homeRegion.yMin && r.yMax <= homeRegion.yMax);
        FUZZ_CHECK(isDeepRegion(r));
        FUZZ_CHECK(view.xMin <= view.xMax && view.yMin <= view.yMax);
    } else {
        FUZZ_CHECK(view.xMin < view.xMax && view.yMin < view.yMax);
    }
    FUZZ_CHECK(view.xMin >= homeRegion.xMin && view.xMax <= homeRegion.xMax);
    FUZZ_CHECK(view.yMin >= homeRegion.yMin && view.yMax <= homeRegion.yMax);
    FUZZ_CHECK(view.maxIterations >= 0 && view.maxIterations <= kMaxIterationsCap);
    FUZZ_CHECK(view.paletteIndex < kPaletteCount);
    FUZZ_CHECK(view.centerColor < kCenterColorCount);
}

// The same region, bit for bit, in doubles and (for deep views) in full
// precision.
inline bool sameRegion(const MandelbrotView &a, const MandelbrotView &b) {
    if (a.xMin != b.xMin || a.xMax != b.xMax || a.yMin != b.yMin || a.yMax != b.yMax)
        return false;
    if (!a.preciseRegion || !b.preciseRegion)
        return !a.preciseRegion && !b.preciseRegion;
    const PreciseRegion &p = *a.preciseRegion, &q = *b.preciseRegion;
    return p.xMin == q.xMin && p.xMax == q.xMax && p.yMin == q.yMin && p.yMax == q.yMax;
}

}  // namespace fuzz
