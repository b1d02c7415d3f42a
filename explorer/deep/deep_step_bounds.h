// Bounds that let the deep kernel's vector loop take a block of plain steps
// without testing after each step whether a pixel escapes, should rebase,
// leaves the doubles or may take an approximation block. For the pixels at
// orbit index m (a multiple of kStepBlock), a block of kStepBlock steps from m
// fires none of those tests if |dz| at m, over |dr| + |di| and max(|dr|, |di|),
// lies inside the block's bounds: |Z| + |dz| stays below 2, |dz| below half of
// |Z| and above 2^-400 (and above the square root of the approximation gate
// where it is looked at). They follow |dz| from step to step by
// |dz'| <= |dz|(2|Z| + |dz|) + |dc| and |dz'| >= |dz|(2|Z| - |dz|) - |dc|,
// widened by a relative 2^-30 at every step for the rounding of the doubles
// (a few units of 2^-53), so a block taken without tests is one in which no
// test could have fired.
#pragma once

#include <vector>

// Steps of a block.
inline constexpr int kStepBlock = 8;

class StepBounds {
public:
    // orbit holds z[0..last] as pairs of doubles; gate is the table's gate
    // (or null); |dr| + |di| of every pixel's dc is at most dcBound.
    StepBounds(const double *orbit, int last, const double *gate, double dcBound);

    // The bounds of the block from m (a multiple of kStepBlock, with m +
    // kStepBlock < last): a pixel may take it without tests if |dr| + |di| <=
    // up and max(|dr|, |di|) >= low. up is negative where no pixel may.
    void of(int m, double &up, double &low);

private:
    void work(int block);

    const double *orbit_;
    const double *gate_;
    double dcBound_;
    // Per block, worked out when first asked for (up NaN until then).
    std::vector<double> up_, low_;
};
