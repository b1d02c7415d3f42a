// A float with a double mantissa and an integer exponent of its own, for the
// differences of deep zoom: below 1e-308 a double underflows, while a pixel's
// distance from the reference point may be 1e-1000 or less. The arithmetic
// keeps the mantissa within [0.5, 1) (or 0), so it costs a normalisation per
// operation and is used only where doubles cannot go.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

struct FloatExp {
    double m = 0.0;   // 0, or 0.5 <= |m| < 1
    std::int64_t e = 0;

    FloatExp() = default;
    explicit FloatExp(double value) { set(value, 0); }
    FloatExp(double mantissa, std::int64_t exponent) { set(mantissa, exponent); }

    void set(double mantissa, std::int64_t exponent) {
        // frexp by hand for normal numbers: the exponent field is replaced by
        // that of [0.5, 1). Subnormals, zero and non-finite values take the
        // library's way.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &mantissa, sizeof bits);
        const int biased = static_cast<int>((bits >> 52) & 0x7FF);
        if (biased != 0 && biased != 0x7FF) {
            bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | (std::uint64_t{1022} << 52);
            std::memcpy(&m, &bits, sizeof m);
            e = exponent + (biased - 1022);
            return;
        }
        if (mantissa == 0.0 || !std::isfinite(mantissa)) {
            m = mantissa;
            e = 0;
            return;
        }
        int k = 0;
        m = std::frexp(mantissa, &k);
        e = exponent + k;
    }

    bool isZero() const { return m == 0.0; }

    // The nearest double; 0 below the subnormals, infinite above the range.
    double toDouble() const {
        if (m == 0.0)
            return 0.0;
        // A normal result: m's exponent field (that of [0.5, 1)) moves by e.
        if (e > -1021 && e < 1025) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &m, sizeof bits);
            bits += static_cast<std::uint64_t>(e) << 52;
            double r = 0.0;
            std::memcpy(&r, &bits, sizeof r);
            return r;
        }
        if (e < -1100)
            return 0.0;
        if (e > 1100)
            return m > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        return std::ldexp(m, static_cast<int>(e));
    }
};

inline FloatExp operator*(const FloatExp &a, const FloatExp &b) {
    return FloatExp(a.m * b.m, a.e + b.e);
}

inline FloatExp operator/(const FloatExp &a, const FloatExp &b) {
    return FloatExp(a.m / b.m, a.e - b.e);
}

inline FloatExp operator-(const FloatExp &a) {
    FloatExp r = a;
    r.m = -r.m;
    return r;
}

inline FloatExp operator+(const FloatExp &a, const FloatExp &b) {
    if (a.m == 0.0)
        return b;
    if (b.m == 0.0)
        return a;
    const std::int64_t d = a.e - b.e;
    // Beyond 60 bits apart the smaller one cannot change the larger.
    if (d > 60)
        return a;
    if (d < -60)
        return b;
    // 2^-|d| exactly, built from its bits (|d| <= 60).
    const std::int64_t shift = d >= 0 ? d : -d;
    const std::uint64_t scaleBits = static_cast<std::uint64_t>(1023 - shift) << 52;
    double scale = 0.0;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    if (d >= 0)
        return FloatExp(a.m + b.m * scale, a.e);
    return FloatExp(a.m * scale + b.m, b.e);
}

inline FloatExp operator-(const FloatExp &a, const FloatExp &b) {
    return a + (-b);
}

inline FloatExp abs(const FloatExp &a) {
    FloatExp r = a;
    r.m = std::fabs(r.m);
    return r;
}

inline FloatExp sqrt(const FloatExp &a) {
    if (a.m <= 0.0)
        return FloatExp(0.0);
    // An even exponent halves exactly.
    const std::int64_t odd = a.e & 1;
    return FloatExp(std::sqrt(std::ldexp(a.m, static_cast<int>(odd))), (a.e - odd) / 2);
}

// Comparison of values of any sign.
inline bool operator<(const FloatExp &a, const FloatExp &b) {
    if (a.m == 0.0 || b.m == 0.0 || (a.m < 0) != (b.m < 0))
        return a.m < b.m;
    if (a.e != b.e)
        return a.m > 0 ? a.e < b.e : a.e > b.e;
    return a.m < b.m;
}

inline bool operator>(const FloatExp &a, const FloatExp &b) { return b < a; }

inline const FloatExp &minOf(const FloatExp &a, const FloatExp &b) { return b < a ? b : a; }
inline const FloatExp &maxOf(const FloatExp &a, const FloatExp &b) { return a < b ? b : a; }

// A complex number of two FloatExps.
struct ComplexExp {
    FloatExp re;
    FloatExp im;

    ComplexExp() = default;
    ComplexExp(const FloatExp &r, const FloatExp &i) : re(r), im(i) {}
    ComplexExp(double r, double i) : re(r), im(i) {}

    FloatExp norm() const { return re * re + im * im; }
    FloatExp magnitude() const { return sqrt(norm()); }
};

inline ComplexExp operator+(const ComplexExp &a, const ComplexExp &b) { return {a.re + b.re, a.im + b.im}; }

inline ComplexExp operator*(const ComplexExp &a, const ComplexExp &b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
