// Fixed-point numbers for the reference orbit. Every value the orbit touches
// lies within a few units of the origin (|z| <= 2 before a step, |c| < 2.5),
// so a float's exponent buys nothing there; a fixed point with the same
// fraction costs only the limb products, and truncated squarings skip the low
// half of them. Three squarings make a step (2xy = (x + y)^2 - x^2 - y^2).
//
// A number of n limbs is a two's complement integer V of 64n bits, little
// limb first, standing for V / 2^(64n - 8): seven integer bits and a sign, so
// values up to 128 in magnitude, which every intermediate of a step (at most
// 2^2 + 2^2 and (2 + 2)^2 before the escape test, 6.5 after) stays below.
//
// Everything is plain integer arithmetic: the same bits on every machine,
// compiler and build, which keeps pictures byte-identical everywhere.
#pragma once

#include <cstdint>
#include <vector>

#include "explorer/view/deep_number.h"

namespace fixed_point {

using Limb = std::uint64_t;

// Fraction bits of an n-limb number.
inline int fractionBits(int limbs) { return 64 * limbs - 8; }

// The fewest limbs whose fraction holds `bits` bits.
int limbsFor(int bits);

// r = a + b, r = a - b (modulo 2^(64n); no intermediate of a step overflows).
void add(const Limb *a, const Limb *b, Limb *r, int n);
void subtract(const Limb *a, const Limb *b, Limb *r, int n);

bool isNegative(const Limb *a, int n);

// r = |a|; r may be a.
void magnitude(const Limb *a, Limb *r, int n);

// r = m^2 / 2^(64n - 8) for a magnitude m (non-negative), truncated: the low
// partial products that cannot reach the result's last bit are not formed,
// which leaves the result at most one unit of its last place below the
// floor. work holds squareWorkLimbs(n) limbs. r must not be m.
void squareMagnitude(const Limb *m, Limb *r, Limb *work, int n);

// The two ways squareMagnitude works, for tests and benchmarks: product
// columns in portable code, and rows of products in x86-64 assembly on
// processors with mulx and adx. Both give the same bits.
void squareByColumns(const Limb *m, Limb *r, Limb *work, int n);
void squareByRows(const Limb *m, Limb *r, Limb *work, int n);
bool squareByRowsAvailable();

// Limbs of squareMagnitude's work area.
inline int squareWorkLimbs(int n) { return n + 2; }

// a > 4 for a non-negative a.
bool exceedsFour(const Limb *a, int n);

// a rounded to the nearest double (ties to even, values below the smallest
// double going to zero as a double's own arithmetic would). work holds n limbs.
double toDouble(const Limb *a, Limb *work, int n);

// value rounded to the nearest multiple of 2^-(64n - 8) (ties away from zero).
std::vector<Limb> fromDeep(const DeepReal &value, int n);

// The exact value of a.
DeepReal toDeep(const Limb *a, int n);

} // namespace fixed_point
