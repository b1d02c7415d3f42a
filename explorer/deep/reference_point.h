// Where a deep picture's reference orbit starts, chosen from the view alone so
// that pictures may share an orbit without their counts depending on whether
// they did: a view zoomed into, stepped back to or re-rendered at another size
// or limit picks the point and precision a fresh picture of it would pick, and
// an orbit computed for an earlier view is reused only when they agree.
//
// The point: in each coordinate, the dyadic number with the fewest fraction
// bits inside the middle three quarters of the view's side (there is exactly
// one). A smaller view inside a larger one keeps the larger one's point
// whenever the point still lies in its middle, since no simpler number can lie
// there either. Such a number is short, so every precision holds it exactly.
#pragma once

#include "explorer/view/deep_number.h"

struct PreciseRegion;

struct ReferencePoint {
    DeepReal x;
    DeepReal y;
    // The fraction bits the orbit needs (before rounding to whole limbs).
    int bits = 0;
};

// The dyadic number with the fewest fraction bits in [low, high] (low <= high,
// both within the plane's home: below 16 in magnitude).
DeepReal simplestDyadic(const DeepReal &low, const DeepReal &high);

// The reference point and precision of region's deep pictures.
ReferencePoint chooseReferencePoint(const PreciseRegion &region);
