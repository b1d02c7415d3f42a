// The region of a deep view, and the rule that decides between the two regimes.
//
// Doubles tell the pixels of a picture apart down to a region a few hundred
// million times smaller than its coordinates. Down to there (the double regime)
// a view's region is four doubles and everything behaves as it always has.
// Below, the region is deep: its bounds are kept as DeepReals on a binary grid
// that follows the depth (gridBits), the doubles of the view hold their nearest
// values, and pictures come from the perturbation kernel (deep_picture.h).
//
// The threshold: a region is deep when its smaller side is below 2^-32 times
// its largest coordinate (at least 1). Then a pixel of a 4096 pixel wide
// picture is smaller than 256 units in the last place of a double coordinate.
#pragma once

#include "explorer/view/deep_number.h"
#include "explorer/view/region.h"

class MandelbrotView;

struct PreciseRegion {
    DeepReal xMin;
    DeepReal xMax;
    DeepReal yMin;
    DeepReal yMax;

    PreciseRegion() = default;
    explicit PreciseRegion(const Region &r) : xMin(r.xMin), xMax(r.xMax), yMin(r.yMin), yMax(r.yMax) {}

    // The nearest doubles.
    Region nearestDoubles() const;
};

// log2 of the threshold ratio: deep when span < 2^-kDeepSpanBits * max(1, |coordinate|).
inline constexpr int kDeepSpanBits = 32;

bool isDeepRegion(const Region &region);
bool isDeepRegion(const PreciseRegion &region);

// Bits below the binary point of the grid on which a deep region's bounds lie:
// 64 bits finer than the region's smaller side, in steps of 64, so that every
// pixel of any picture is still some 40 bits wide on it.
int gridBits(const PreciseRegion &region);
// The finest grid a region may use; deeper candidates are refused.
inline constexpr int kDeepGridBitsMax = static_cast<int>(kDeepBits) - 128;

// The smallest side of a region whose grid is no finer than kDeepGridBitsMax:
// 2^-16193, about 2.6e-4875. Any region at least this wide (on its smaller
// side) is held, a narrower one is refused.
DeepReal smallestDeepSide();

// Whether setPreciseRegion refuses candidate only for its depth: ordered, deep
// once clamped to homeRegion, and narrower than smallestDeepSide().
bool isTooDeep(const PreciseRegion &candidate);

// value rounded to the nearest multiple of 2^-bits.
DeepReal roundToGrid(const DeepReal &value, int bits);

// The view's region in full precision: the deep bounds, or its doubles exactly.
PreciseRegion currentRegion(const MandelbrotView &view);

// The square region of the given width centred on (cx, cy).
PreciseRegion squareAround(const DeepReal &cx, const DeepReal &cy, const DeepReal &width);

// setRegion for a precise candidate. The same order test comes first (strict,
// on the candidate before clamping), then each bound is clamped to homeRegion.
// A result that doubles can hold (not deep) goes to MandelbrotView::setRegion
// as its nearest doubles, which leaves the double regime exactly as it is; a
// deep result is rounded to its grid and stored. Candidates too deep for the
// grid, or whose bounds meet on it, are refused like unordered ones.
bool setPreciseRegion(MandelbrotView &view, const PreciseRegion &candidate);
