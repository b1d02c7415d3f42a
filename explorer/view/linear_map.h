// An affine map between two intervals, used to turn pixel columns and rows into
// real and imaginary parts and to stretch colour values onto 0..255. The factor
// is computed once when the map is set, so mapping a value costs one subtraction,
// one multiplication and one addition; the evaluation order is fixed so that every
// caller (window, headless renderer, vector kernels) gets bit-identical results.
#pragma once

struct LinearMap {
    double srcMin = 0.0;
    double srcMax = 1.0;
    double dstMin = 0.0;
    double dstMax = 1.0;
    double factor = 1.0;

    // Stores the bounds and computes factor = (dstMax - dstMin) / (srcMax - srcMin).
    // An empty source interval gives an infinite or NaN factor; mapping is then
    // meaningless, which callers avoid by not mapping anything (no pixels).
    void set(double srcMin, double srcMax, double dstMin, double dstMax);

    // (v - srcMin) * factor + dstMin, in exactly that order.
    double map(double v) const { return (v - srcMin) * factor + dstMin; }
    double operator()(double v) const { return map(v); }
};
