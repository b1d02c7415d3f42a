// What the minibrot finder shares between its steps: the move of a value from
// the working precision into a FloatExp (derivatives and ball radii grow far
// beyond the range of doubles at depth) and back, complex helpers on
// ComplexExp, the dispatch onto a fixed Boost precision, and the stop check
// that lets a caller on another thread end a long search.
#pragma once

#include <cmath>
#include <functional>

#include "explorer/deep/float_exp.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/view/deep_number.h"

// Asked now and then during a search; true ends it (the result says so).
using StopCheck = std::function<bool()>;

inline bool stopRequested(const StopCheck &stop) {
    return stop && stop();
}

inline FloatExp toExp(double value) {
    return FloatExp(value);
}

template <unsigned Bits>
FloatExp toExp(const BinaryFloat<Bits> &value) {
    // The plain conversion while the double is normal; frexp below that,
    // where a double would lose the value.
    const double d = static_cast<double>(value);
    if (d == 0.0 ? value == 0 : std::fabs(d) > 1e-300)
        return FloatExp(d);
    int exponent = 0;
    const BinaryFloat<Bits> mantissa = frexp(value, &exponent);
    return FloatExp(static_cast<double>(mantissa), exponent);
}

template <typename Real>
Real fromExp(const FloatExp &value) {
    if (value.isZero())
        return Real(0);
    using std::ldexp;
    return ldexp(Real(value.m), static_cast<int>(value.e));
}

inline ComplexExp operator-(const ComplexExp &a, const ComplexExp &b) {
    return {a.re - b.re, a.im - b.im};
}

inline ComplexExp scaled(const ComplexExp &a, const FloatExp &factor) {
    return {a.re * factor, a.im * factor};
}

// a / b; b must not be 0.
inline ComplexExp divide(const ComplexExp &a, const ComplexExp &b) {
    const FloatExp norm = b.norm();
    const ComplexExp conjugate{b.re, -b.im};
    return scaled(a * conjugate, FloatExp(1.0) / norm);
}

// log2 of |value|, about; a very large negative number for 0.
inline double log2Of(const FloatExp &value) {
    if (value.isZero())
        return -1e18;
    return std::log2(std::fabs(value.m)) + static_cast<double>(value.e);
}

