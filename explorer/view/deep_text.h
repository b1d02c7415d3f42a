// Decimal text of deep region bounds: for view files, where it must read back
// to exactly the same bound, and for the overlay, where it must tell the two
// edges apart. Both are plain fixed-point decimals ("-0.7436438870...", no
// exponent), which the double regime's number reader also accepts, if only to
// double precision.
#pragma once

#include <cstddef>
#include <string>

#include "explorer/view/deep_number.h"

struct PreciseRegion;

// A bound on a grid of 2^-gridBits with enough fractional digits that the
// nearest grid point to the text is the bound again.
std::string exactBoundText(const DeepReal &value, int gridBits);

// Longest bound text of the overlay: it runs along an edge of the picture
// and must leave room for the other texts.
inline constexpr std::size_t kOverlayBoundLength = 48;

// The four bounds for the overlay (xMin, xMax, yMin, yMax), each with as many
// fractional digits as its axis needs to tell its edges apart, and at least
// the 12 of the double regime. A text that would be longer than
// kOverlayBoundLength is written in scientific notation with the significant
// digits that tell the edges apart ("-8.0000e-401" for a region near 0);
// when even that is too long (1e-1000 wide away from 0), the middle of its
// digits is left out: "-7.43643887037158704752191506...000000050000e-01", the
// head locating the region and the tail telling its edges apart.
struct DeepBoundTexts {
    std::string xMin, xMax, yMin, yMax;
};
DeepBoundTexts overlayBoundTexts(const PreciseRegion &region);
