// Limb loops of the orbit's fixed point. The squaring accumulates one product
// column at a time in 192 bits, so each limb of the result is written once.
#include "explorer/deep/fixed_point.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <boost/multiprecision/cpp_int.hpp>

namespace fixed_point {

namespace {

using Wide = unsigned __int128;

// (hi:acc) += t
inline void accumulate(Wide &acc, Limb &hi, Wide t) {
    acc += t;
    hi += acc < t;
}

// a = -a
void negate(Limb *a, int n) {
    Limb carry = 1;
    for (int i = 0; i < n; ++i) {
        const Limb v = ~a[i] + carry;
        carry = carry && v == 0;
        a[i] = v;
    }
}

} // namespace

int limbsFor(int bits) {
    const int limbs = (std::max(bits, 1) + 8 + 63) / 64;
    return std::max(limbs, 2);
}

void add(const Limb *a, const Limb *b, Limb *r, int n) {
    Limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const Limb s = a[i] + carry;
        const Limb c1 = s < carry;
        r[i] = s + b[i];
        carry = c1 + (r[i] < s);
    }
}

void subtract(const Limb *a, const Limb *b, Limb *r, int n) {
    Limb borrow = 0;
    for (int i = 0; i < n; ++i) {
        const Limb d = a[i] - borrow;
        const Limb b1 = a[i] < borrow;
        r[i] = d - b[i];
        borrow = b1 + (d < b[i]);
    }
}

bool isNegative(const Limb *a, int n) { return (a[n - 1] >> 63) != 0; }

void magnitude(const Limb *a, Limb *r, int n) {
    if (r != a)
        std::copy(a, a + n, r);
    if (isNegative(r, n))
        negate(r, n);
}

void squareMagnitude(const Limb *m, Limb *r, Limb *work, int n) {
    // Columns below n - 2 are left out: all of them together carry less than
    // n into column n - 2, whose own low limb is dropped as well; the result's
    // last place is bit 56 of column n - 1.
    Wide acc = 0;
    Limb hi = 0;
    for (int k = n - 2; k <= 2 * n - 2; ++k) {
        // The low and high halves of the products in two sums of their own:
        // no carry to test per product, and two chains that run side by side.
        Wide lows = 0, highs = 0;
        const int first = k > n - 1 ? k - (n - 1) : 0;
        for (int i = first; 2 * i < k; ++i) {
            const Wide p = static_cast<Wide>(m[i]) * m[k - i];
            lows += static_cast<Limb>(p);
            highs += static_cast<Limb>(p >> 64);
        }
        // column = 2 * (lows + highs * 2^64) + the square on the diagonal,
        // in 192 bits: (columnHi:column).
        Wide column = lows + (highs << 64);
        Limb columnHi = static_cast<Limb>(highs >> 64) + (column < lows);
        columnHi = (columnHi << 1) | static_cast<Limb>(column >> 127);
        column <<= 1;
        if ((k & 1) == 0)
            accumulate(column, columnHi, static_cast<Wide>(m[k / 2]) * m[k / 2]);
        accumulate(acc, hi, column);
        hi += columnHi;
        work[k - (n - 2)] = static_cast<Limb>(acc);
        acc = (acc >> 64) | (static_cast<Wide>(hi) << 64);
        hi = 0;
    }
    work[n + 1] = static_cast<Limb>(acc);
    // The product has 2 * (64n - 8) fraction bits; keep 64n - 8 of them.
    for (int j = 0; j < n; ++j)
        r[j] = (work[j + 1] >> 56) | (work[j + 2] << 8);
}

bool exceedsFour(const Limb *a, int n) {
    // 4 is 2^(64n - 6): bit 58 of the top limb.
    const Limb four = Limb(1) << 58;
    if (a[n - 1] != four)
        return a[n - 1] > four;
    for (int i = 0; i < n - 1; ++i)
        if (a[i] != 0)
            return true;
    return false;
}

double toDouble(const Limb *a, Limb *work, int n) {
    const bool negative = isNegative(a, n);
    magnitude(a, work, n);
    int top = n - 1;
    while (top >= 0 && work[top] == 0)
        --top;
    if (top < 0)
        return 0.0;
    // The 128 bits from the leading one, with a sticky last bit for whatever
    // lies below them, round like the whole number.
    const int shift = __builtin_clzll(work[top]);
    auto limb = [&](int i) { return i >= 0 ? work[i] : Limb(0); };
    Wide head = (static_cast<Wide>(work[top]) << 64) | limb(top - 1);
    Limb below = limb(top - 2);
    if (shift > 0) {
        head = (head << shift) | (below >> (64 - shift));
        below <<= shift;
    }
    bool sticky = below != 0;
    for (int i = top - 3; i >= 0 && !sticky; --i)
        sticky = work[i] != 0;
    head |= sticky ? 1 : 0;
    // head stands for head * 2^(64 * (top - 1) - shift - (64n - 8)).
    const int exponent = 64 * (top - 1) - shift - fractionBits(n);
    const double value = std::ldexp(static_cast<double>(head), exponent);
    return negative ? -value : value;
}

std::vector<Limb> fromDeep(const DeepReal &value, int n) {
    using boost::multiprecision::cpp_int;
    const DeepReal scaled = round(ldexp(abs(value), fractionBits(n)));
    const cpp_int integer = static_cast<cpp_int>(scaled);
    std::vector<Limb> limbs;
    export_bits(integer, std::back_inserter(limbs), 64, false);
    limbs.resize(n, 0);
    if (value < 0)
        negate(limbs.data(), n);
    return limbs;
}

DeepReal toDeep(const Limb *a, int n) {
    using boost::multiprecision::cpp_int;
    std::vector<Limb> m(n);
    magnitude(a, m.data(), n);
    cpp_int integer;
    import_bits(integer, m.begin(), m.end(), 64, false);
    DeepReal value = ldexp(DeepReal(integer), -fractionBits(n));
    return isNegative(a, n) ? DeepReal(-value) : value;
}

} // namespace fixed_point
