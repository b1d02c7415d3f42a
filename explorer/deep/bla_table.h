// Bilinear approximation of the perturbed iteration, to skip the iterations
// that every pixel spends close to the reference orbit.
//
// Near the reference, one step dz -> 2*Z[m]*dz + dz^2 + dc is linear as long
// as dz^2 is negligible beside 2*Z[m]*dz, i.e. while |dz| < eps * |Z[m]|.
// l steps from m then compose into dz[m+l] = A*dz[m] + B*dc with one validity
// radius R: for two blocks x then y, A = Ay*Ax, B = Ay*Bx + By and
// R = max(0, min(Rx, (Ry - |Bx|*|dc|max) / |Ax|)). The table holds blocks of
// 2^k steps starting at m = 1 + j*2^k, for k from kBlaMinLevel up; a block's
// radius never exceeds that of its first half, so a lookup climbs the levels
// at m until a block no longer applies. A, B and R may leave the range of a
// double (|A| grows exponentially with l), hence FloatExp.
//
// Single steps (k = 0..kBlaMinLevel-1) are not stored: they are not worth a
// lookup, and leaving them out keeps the table at a quarter of the orbit's
// length in entries.
//
// While a pixel's dz is held in doubles, only blocks of 2^kBlaDoubleLevel
// steps or more are used, applied in doubles where A and B fit one: shorter
// ones would hand the pixel out of the vector lanes for too little. gate()[m] tells in one load
// whether such a block may start at m: it is the squared radius of the block
// of 2^kBlaDoubleLevel steps at m, or 0 where there is none, so that
// |dz|^2 < gate()[m] is the whole test (the vector kernels gather it).
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include "explorer/deep/float_exp.h"

inline constexpr int kBlaMinLevel = 3;
inline constexpr int kBlaDoubleLevel = 4;

struct BlaStep {
    ComplexExp a;
    ComplexExp b;
    FloatExp radius;
    // radius squared as a double (0 where it underflows), for a quick test.
    double radius2 = 0.0;
    int length = 0;
    // A and B as doubles, when both fit one with room to spare (fitsDouble).
    double ar = 0.0, ai = 0.0, br = 0.0, bi = 0.0;
    bool fitsDouble = false;
};

class BlaTable {
public:
    // Builds the blocks for orbit z[0..last] and pixels with |dc| <= dcMax.
    // Throws std::bad_alloc when the table does not fit.
    void build(const std::vector<std::complex<double>> &z, int last, const FloatExp &dcMax);

    // The longest block that starts at m, applies to |dz| = dzMagnitude and
    // has at most maxLength steps; null if there is none.
    const BlaStep *find(int m, const FloatExp &dzMagnitude, int maxLength) const;
    // The same for a dz held in doubles with |dz|^2 = d2, among the blocks of
    // 2^kBlaDoubleLevel steps or more; null if there is none.
    const BlaStep *findDouble(int m, double d2, int maxLength) const;
    // gate()[m] for m = 0..last (see above); all 0 without blocks.
    const double *gate() const { return gate_.data(); }

    // Whether any block could start at m (a cheap test before find).
    static bool mayStartAt(int m) { return m >= 1 && ((m - 1) & ((1 << kBlaMinLevel) - 1)) == 0; }
    // The stored entries' bytes.
    std::size_t bytes() const;
    bool empty() const { return levels_.empty(); }

    // The validity factor eps of a single step.
    static constexpr double kEpsilon = 0x1p-53;

private:
    template <typename Applies>
    const BlaStep *climb(int m, std::size_t first, int maxLength, Applies applies) const;

    // levels_[i] holds the blocks of 2^(kBlaMinLevel + i) steps.
    std::vector<std::vector<BlaStep>> levels_;
    std::vector<double> gate_;
};
