// Limb loops of the orbit's fixed point. The squaring accumulates one product
// column at a time in 192 bits, so each limb of the result is written once.
#include "explorer/deep/fixed_point.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <boost/multiprecision/cpp_int.hpp>

#if defined(__GNUC__) && defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace fixed_point {

namespace {

using Wide = unsigned __int128;

// (hi:acc) += t
inline void accumulate(Wide &acc, Limb &hi, Wide t) {
    acc += t;
    hi += acc < t;
}

// (count:sum) += x
inline void addCounting(Limb &sum, Limb &count, Limb x) {
    sum += x;
    count += sum < x;
}

// a = -a
void negate(Limb *a, int n) {
#if defined(__GNUC__) && defined(__x86_64__)
    unsigned char borrow = 0;
    for (int i = 0; i < n; ++i) {
        unsigned long long v;
        borrow = _subborrow_u64(borrow, 0, a[i], &v);
        a[i] = v;
    }
#else
    Limb carry = 1;
    for (int i = 0; i < n; ++i) {
        const Limb v = ~a[i] + carry;
        carry = carry && v == 0;
        a[i] = v;
    }
#endif
}

} // namespace

int limbsFor(int bits) {
    const int limbs = (std::max(bits, 1) + 8 + 63) / 64;
    return std::max(limbs, 2);
}

void add(const Limb *a, const Limb *b, Limb *r, int n) {
#if defined(__GNUC__) && defined(__x86_64__)
    // One adc per limb: the portable loop's carry tests form a chain of
    // several instructions per limb, which costs more than the squarings at
    // a few limbs.
    unsigned char carry = 0;
    for (int i = 0; i < n; ++i) {
        unsigned long long v;
        carry = _addcarry_u64(carry, a[i], b[i], &v);
        r[i] = v;
    }
#else
    Limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const Limb s = a[i] + carry;
        const Limb c1 = s < carry;
        r[i] = s + b[i];
        carry = c1 + (r[i] < s);
    }
#endif
}

void subtract(const Limb *a, const Limb *b, Limb *r, int n) {
#if defined(__GNUC__) && defined(__x86_64__)
    unsigned char borrow = 0;
    for (int i = 0; i < n; ++i) {
        unsigned long long v;
        borrow = _subborrow_u64(borrow, a[i], b[i], &v);
        r[i] = v;
    }
#else
    Limb borrow = 0;
    for (int i = 0; i < n; ++i) {
        const Limb d = a[i] - borrow;
        const Limb b1 = a[i] < borrow;
        r[i] = d - b[i];
        borrow = b1 + (d < b[i]);
    }
#endif
}

bool isNegative(const Limb *a, int n) { return (a[n - 1] >> 63) != 0; }

void magnitude(const Limb *a, Limb *r, int n) {
    if (r != a)
        std::copy(a, a + n, r);
    if (isNegative(r, n))
        negate(r, n);
}

void squareByColumns(const Limb *m, Limb *r, Limb *work, int n) {
    // Columns below n - 2 are left out: all of them together carry less than
    // n into column n - 2, whose own low limb is dropped as well; the result's
    // last place is bit 56 of column n - 1.
    Wide acc = 0;
    Limb hi = 0;
    for (int k = n - 2; k <= 2 * n - 2; ++k) {
        // The low and high halves of the products go to sums of their own,
        // the even and odd products to separate pairs of them: no carry to
        // test per product, and four add chains that run side by side, so
        // the multiplier rather than a carry chain sets the pace. Each sum is
        // a limb and a count of its carries.
        Limb l0 = 0, lc0 = 0, h0 = 0, hc0 = 0, l1 = 0, lc1 = 0, h1 = 0, hc1 = 0;
        const int first = k > n - 1 ? k - (n - 1) : 0;
        const int end = (k + 1) / 2; // the products m[i] m[k - i] with i < k - i
        int i = first;
        for (; i + 1 < end; i += 2) {
            const Wide p0 = static_cast<Wide>(m[i]) * m[k - i];
            const Wide p1 = static_cast<Wide>(m[i + 1]) * m[k - i - 1];
            addCounting(l0, lc0, static_cast<Limb>(p0));
            addCounting(h0, hc0, static_cast<Limb>(p0 >> 64));
            addCounting(l1, lc1, static_cast<Limb>(p1));
            addCounting(h1, hc1, static_cast<Limb>(p1 >> 64));
        }
        if (i < end) {
            const Wide p = static_cast<Wide>(m[i]) * m[k - i];
            addCounting(l0, lc0, static_cast<Limb>(p));
            addCounting(h0, hc0, static_cast<Limb>(p >> 64));
        }
        const Wide lows = (static_cast<Wide>(lc0) << 64 | l0) + (static_cast<Wide>(lc1) << 64 | l1);
        const Wide highs = (static_cast<Wide>(hc0) << 64 | h0) + (static_cast<Wide>(hc1) << 64 | h1);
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

#if defined(__GNUC__) && defined(__x86_64__)

namespace {

// t[0..len) += u * v[0..len), and t[len] = the carry limb (t[len] must be
// free: rows of a square end one limb further each). Two carry chains (CF
// for the high halves, OF for the old limbs) run side by side through adcx
// and adox, so a product costs about one cycle instead of a chain of three
// dependent adds; lea and jrcxz move on without touching either flag.
// Unrolled by four after len % 4 single products.
void addRow(Limb *t, const Limb *v, Limb len, Limb u) {
    Limb lo, hi, prev;
    Limb quads = len >> 2;
    Limb singles = len & 3;
    __asm__ volatile(
        "xorl %k[prev], %k[prev]\n\t"
        "jrcxz 2f\n"
        // len % 4 single products first.
        "1:\n\t"
        "mulxq (%[v]), %[lo], %[hi]\n\t"
        "adcxq %[prev], %[lo]\n\t"
        "adoxq (%[t]), %[lo]\n\t"
        "movq %[lo], (%[t])\n\t"
        "movq %[hi], %[prev]\n\t"
        "leaq 8(%[v]), %[v]\n\t"
        "leaq 8(%[t]), %[t]\n\t"
        "leaq -1(%%rcx), %%rcx\n\t"
        "jrcxz 2f\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movq %[quads], %%rcx\n\t"
        "jrcxz 4f\n"
        "3:\n\t"
        "mulxq (%[v]), %[lo], %[hi]\n\t"
        "adcxq %[prev], %[lo]\n\t"
        "adoxq (%[t]), %[lo]\n\t"
        "movq %[lo], (%[t])\n\t"
        "mulxq 8(%[v]), %[lo], %[prev]\n\t"
        "adcxq %[hi], %[lo]\n\t"
        "adoxq 8(%[t]), %[lo]\n\t"
        "movq %[lo], 8(%[t])\n\t"
        "mulxq 16(%[v]), %[lo], %[hi]\n\t"
        "adcxq %[prev], %[lo]\n\t"
        "adoxq 16(%[t]), %[lo]\n\t"
        "movq %[lo], 16(%[t])\n\t"
        "mulxq 24(%[v]), %[lo], %[prev]\n\t"
        "adcxq %[hi], %[lo]\n\t"
        "adoxq 24(%[t]), %[lo]\n\t"
        "movq %[lo], 24(%[t])\n\t"
        "leaq 32(%[v]), %[v]\n\t"
        "leaq 32(%[t]), %[t]\n\t"
        "leaq -1(%%rcx), %%rcx\n\t"
        "jrcxz 4f\n\t"
        "jmp 3b\n"
        "4:\n\t"
        // The carry limb: the last high half and both chains' carries.
        "movl $0, %k[lo]\n\t"
        "movl $0, %k[hi]\n\t"
        "adcxq %[prev], %[lo]\n\t"
        "adoxq %[hi], %[lo]\n\t"
        "movq %[lo], (%[t])\n\t"
        : [t] "+r"(t), [v] "+r"(v), "+c"(singles), [lo] "=&r"(lo), [hi] "=&r"(hi), [prev] "=&r"(prev)
        : "d"(u), [quads] "r"(quads)
        : "cc", "memory");
}

bool haveMulxAdx() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const unsigned bmi2 = 1u << 8, adx = 1u << 19;
    return (b & bmi2) && (b & adx);
}

} // namespace

bool squareByRowsAvailable() {
    static const bool available = haveMulxAdx();
    return available;
}

void squareByRows(const Limb *m, Limb *r, Limb *work, int n) {
    // The same sum as squareByColumns: every product of columns n - 2 and
    // up, exactly, so both give the same bits. work[k - (n - 2)] is column k.
    std::fill(work, work + n + 2, Limb(0));
    const int base = n - 2;
    // The products m[i] m[j], i < j, once; rows of increasing i.
    for (int i = 0; i < n - 1; ++i) {
        const int first = std::max(i + 1, base - i);
        if (first > n - 1)
            continue;
        addRow(work + (i + first - base), m + first, n - first, m[i]);
    }
    // Doubled, then the squares on the diagonal added (columns 2i >= n - 2;
    // they sit in disjoint limb pairs, so one carry runs through them all).
    for (int k = n + 1; k > 0; --k)
        work[k] = (work[k] << 1) | (work[k - 1] >> 63);
    work[0] <<= 1;
    Limb carry = 0;
    for (int i = (base + 1) / 2; i < n; ++i) {
        const int p = 2 * i - base;
        const Wide square = static_cast<Wide>(m[i]) * m[i];
        const Wide low = static_cast<Wide>(work[p]) + static_cast<Limb>(square) + carry;
        work[p] = static_cast<Limb>(low);
        const Wide high = static_cast<Wide>(work[p + 1]) + static_cast<Limb>(square >> 64) + static_cast<Limb>(low >> 64);
        work[p + 1] = static_cast<Limb>(high);
        carry = static_cast<Limb>(high >> 64);
    }
    for (int j = 0; j < n; ++j)
        r[j] = (work[j + 1] >> 56) | (work[j + 2] << 8);
}

#else

bool squareByRowsAvailable() { return false; }

void squareByRows(const Limb *m, Limb *r, Limb *work, int n) { squareByColumns(m, r, work, n); }

#endif

void squareMagnitude(const Limb *m, Limb *r, Limb *work, int n) {
    if (squareByRowsAvailable())
        squareByRows(m, r, work, n);
    else
        squareByColumns(m, r, work, n);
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
