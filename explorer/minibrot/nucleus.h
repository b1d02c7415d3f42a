// Newton's method on z_p(c) = 0: from a start near a nucleus of period p to
// the nucleus itself, in a Boost precision wide enough for the accuracy
// asked for. The derivative dz_p/dc only steers the steps, so it is carried
// as a ComplexExp (double mantissa, wide exponent: it grows like the inverse
// of the minibrot's size); the orbit itself is iterated in full precision.
#pragma once

#include "explorer/minibrot/precise_complex.h"

struct NewtonResult {
    bool converged = false;
    bool stopped = false;
    DeepReal cx;
    DeepReal cy;
    // The period asked for, or the lowest divisor of it at which the point
    // found is already a nucleus (Newton may land on one of lower period).
    int period = 0;
    int steps = 0;
};

// Steps until one moves c by less than tolerance (at most maxSteps); gives up
// when c runs away from the set.
NewtonResult findNucleus(const DeepReal &cx, const DeepReal &cy, int period, const FloatExp &tolerance,
                         const StopCheck &stop, int maxSteps = 64);

// Bits that resolve tolerance at coordinates up to 2 in size, with a margin
// for the rounding of period iterations.
int newtonBits(const FloatExp &tolerance, int period);
