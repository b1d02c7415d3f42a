// How large a minibrot is and which way it faces. Near a nucleus c0 of
// period p the set repeats itself as a copy c0 + s * M (M being the whole
// set, which has scale 1 at its nucleus 0); the scale s is estimated from the
// nucleus's orbit: with l_n = dz_n/dz_1 along the orbit, the product of the
// multipliers, and b = sum of 1 / l_n for n < p,
//     s = 1 / (b * l_{p-1}^2).
// |s| is the size (M's own cardioid spans 1, the whole set 2.25), arg s the
// angle from the positive real axis to the copy's axis, pointing from its
// nucleus towards its cusp.
#pragma once

#include "explorer/minibrot/precise_complex.h"

// The complex scale s of the minibrot whose nucleus of period p is (cx, cy),
// the orbit iterated with `bits` bits.
ComplexExp minibrotScale(const DeepReal &cx, const DeepReal &cy, int period, int bits, const StopCheck &stop);

// The angle of a scale in radians, -pi..pi.
double scaleAngle(const ComplexExp &scale);
