// Decimal text of deep region bounds: for view files, where it must read back
// to exactly the same bound, and for the overlay, where it must tell the two
// edges apart. Both are plain fixed-point decimals ("-0.7436438870...", no
// exponent), which the double regime's number reader also accepts, if only to
// double precision.
#pragma once

#include <string>

#include "explorer/view/deep_number.h"

struct PreciseRegion;

// A bound on a grid of 2^-gridBits with enough fractional digits that the
// nearest grid point to the text is the bound again.
std::string exactBoundText(const DeepReal &value, int gridBits);

// The four bounds for the overlay (xMin, xMax, yMin, yMax), each with as many
// fractional digits as its axis needs to tell its edges apart, and at least
// the 12 of the double regime.
struct DeepBoundTexts {
    std::string xMin, xMax, yMin, yMax;
};
DeepBoundTexts overlayBoundTexts(const PreciseRegion &region);
