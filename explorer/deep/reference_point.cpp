// The simplest dyadic number of an interval by bisection over the number of
// fraction bits: an interval holds a multiple of 2^-k for every k from the
// first one that does, so the first is found in a dozen tries.
#include "explorer/deep/reference_point.h"

#include "explorer/view/deep_region.h"

namespace {

// Whether [low, high] holds a multiple of 2^-k; if so, the smallest is *found.
bool holdsMultiple(const DeepReal &low, const DeepReal &high, int k, DeepReal *found) {
    const DeepReal first = ceil(ldexp(low, k));
    if (first > floor(ldexp(high, k)))
        return false;
    *found = ldexp(first, -k);
    return true;
}

} // namespace

DeepReal simplestDyadic(const DeepReal &low, const DeepReal &high) {
    if (low <= 0 && high >= 0)
        return DeepReal(0);
    // Coarsest: 2^-k with 2^-k beyond any coordinate of the plane's home,
    // where at most the interval's own end can be a multiple.
    int coarse = -4;
    DeepReal found;
    if (holdsMultiple(low, high, coarse, &found))
        return found;
    // Finest needed: a step no wider than the interval always fits.
    int exponent = 0;
    frexp(high - low, &exponent);
    int fine = 1 - exponent;
    if (fine <= coarse)
        fine = coarse + 1;
    while (!holdsMultiple(low, high, fine, &found))
        fine += 1; // not reached: a step of at most the width always fits
    // Invariant: coarse holds none, fine holds one.
    while (fine - coarse > 1) {
        const int middle = coarse + (fine - coarse) / 2;
        DeepReal candidate;
        if (holdsMultiple(low, high, middle, &candidate)) {
            fine = middle;
            found = candidate;
        } else {
            coarse = middle;
        }
    }
    return found;
}

ReferencePoint chooseReferencePoint(const PreciseRegion &region) {
    // An eighth of each side stays clear of the point: the pixels' offsets
    // from it stay within the view's diagonal.
    const DeepReal marginX = (region.xMax - region.xMin) / 8;
    const DeepReal marginY = (region.yMax - region.yMin) / 8;
    ReferencePoint point;
    point.x = simplestDyadic(region.xMin + marginX, region.xMax - marginX);
    point.y = simplestDyadic(region.yMin + marginY, region.yMax - marginY);
    // The grid's bits plus room for the pixel spacing.
    point.bits = gridBits(region) + 64;
    return point;
}
