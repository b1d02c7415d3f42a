// The automatic colour scale's range: where the values of a picture's escaped
// pixels lie, as the bounds of equal shares of them (a histogram read by
// rank). Colouring by rank gives every part of the palette about the same
// number of pixels, whatever band of counts a deep view happens to occupy.
// Movies and posters take it once, from a small preview of the whole, so that
// frames and tiles share one scale.
#pragma once

#include <cstddef>
#include <vector>

#include "explorer/colour/depth_colouring.h"

// ColorContext::kRankSteps + 1 ascending bounds of scaledCount over the
// escaped pixels (count below limit; their smooth value where smooth is not
// null and the colouring is smooth, else the count); empty if none escaped.
std::vector<double> rankBoundsOf(const DepthColouring &colouring, int limit, const int *counts, const float *smooth,
                                 std::size_t cells);
