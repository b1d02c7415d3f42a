// Regime decision, grid rounding and the precise setRegion.
#include "explorer/view/deep_region.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "explorer/view/view.h"

namespace {

template <typename Real>
bool deepSpans(const Real &xMin, const Real &xMax, const Real &yMin, const Real &yMax) {
    using std::abs;
    using boost::multiprecision::abs;
    Real largest = 1;
    for (const Real *v : {&xMin, &xMax, &yMin, &yMax})
        if (abs(*v) > largest)
            largest = abs(*v);
    const Real span = std::min<Real>(xMax - xMin, yMax - yMin);
    return span < ldexp(largest, -kDeepSpanBits);
}

} // namespace

Region PreciseRegion::nearestDoubles() const {
    return Region{static_cast<double>(xMin), static_cast<double>(xMax), static_cast<double>(yMin),
                  static_cast<double>(yMax)};
}

bool isDeepRegion(const Region &r) {
    // Unordered or NaN regions are never deep; setRegion refuses them anyway.
    if (!(r.xMin < r.xMax && r.yMin < r.yMax))
        return false;
    return deepSpans<double>(r.xMin, r.xMax, r.yMin, r.yMax);
}

bool isDeepRegion(const PreciseRegion &r) {
    if (!(r.xMin < r.xMax && r.yMin < r.yMax))
        return false;
    return deepSpans<DeepReal>(r.xMin, r.xMax, r.yMin, r.yMax);
}

int gridBits(const PreciseRegion &r) {
    const DeepReal span = std::min<DeepReal>(r.xMax - r.xMin, r.yMax - r.yMin);
    if (!(span > 0))
        return kDeepGridBitsMax + 64;
    int exponent = 0;
    frexp(span, &exponent);
    // span < 2^exponent, so 2^-(64 - exponent) is at least 64 bits below it.
    const int bits = 64 - exponent;
    return (bits + 63) / 64 * 64;
}

DeepReal roundToGrid(const DeepReal &value, int bits) {
    return ldexp(round(ldexp(value, bits)), -bits);
}

PreciseRegion currentRegion(const MandelbrotView &view) {
    if (view.preciseRegion)
        return *view.preciseRegion;
    return PreciseRegion(view.region());
}

DeepReal smallestDeepSide() {
    // gridBits rounds 64 - exponent up to a multiple of 64, which stays within
    // kDeepGridBitsMax (itself such a multiple) exactly while the side's
    // binary exponent is at least 64 - kDeepGridBitsMax.
    return ldexp(DeepReal(1), 64 - kDeepGridBitsMax - 1);
}

namespace {

PreciseRegion clampedToHome(const PreciseRegion &candidate) {
    PreciseRegion clamped;
    clamped.xMin = std::max<DeepReal>(candidate.xMin, homeRegion.xMin);
    clamped.xMax = std::min<DeepReal>(candidate.xMax, homeRegion.xMax);
    clamped.yMin = std::max<DeepReal>(candidate.yMin, homeRegion.yMin);
    clamped.yMax = std::min<DeepReal>(candidate.yMax, homeRegion.yMax);
    return clamped;
}

} // namespace

bool isTooDeep(const PreciseRegion &candidate) {
    if (!(candidate.xMin < candidate.xMax && candidate.yMin < candidate.yMax))
        return false;
    const PreciseRegion clamped = clampedToHome(candidate);
    return isDeepRegion(clamped) && gridBits(clamped) > kDeepGridBitsMax;
}

bool setPreciseRegion(MandelbrotView &view, const PreciseRegion &candidate) {
    if (!(candidate.xMin < candidate.xMax && candidate.yMin < candidate.yMax))
        return false;
    const PreciseRegion clamped = clampedToHome(candidate);
    if (!isDeepRegion(clamped)) {
        // The double regime's own order test and clamp, on the candidate's
        // nearest doubles (rounding and clamping commute): a candidate beside
        // homeRegion is treated exactly as it always has been.
        return view.setRegion(candidate.nearestDoubles());
    }
    const int bits = gridBits(clamped);
    if (bits > kDeepGridBitsMax)
        return false;
    auto stored = std::make_shared<PreciseRegion>();
    stored->xMin = roundToGrid(clamped.xMin, bits);
    stored->xMax = roundToGrid(clamped.xMax, bits);
    stored->yMin = roundToGrid(clamped.yMin, bits);
    stored->yMax = roundToGrid(clamped.yMax, bits);
    if (!(stored->xMin < stored->xMax && stored->yMin < stored->yMax))
        return false;
    const Region nearest = stored->nearestDoubles();
    view.xMin = nearest.xMin;
    view.xMax = nearest.xMax;
    view.yMin = nearest.yMin;
    view.yMax = nearest.yMax;
    view.preciseRegion = std::move(stored);
    view.deepPicture.reset();
    view.updateMapping();
    return true;
}

PreciseRegion squareAround(const DeepReal &cx, const DeepReal &cy, const DeepReal &width) {
    PreciseRegion r;
    r.xMin = cx - width / 2;
    r.xMax = cx + width / 2;
    r.yMin = cy - width / 2;
    r.yMax = cy + width / 2;
    return r;
}
