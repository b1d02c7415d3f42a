// The reference orbit's fixed point against Boost floats of ample precision:
// conversions, the truncated squaring, the escape test and whole orbits.
#include "explorer/deep/fixed_point.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/deep/reference_orbit.h"

using namespace fixed_point;

namespace {

// Random values in (-range, range) with every bit of an n-limb fraction set
// at random, and their signs mixed.
std::vector<DeepReal> randomValues(int n, double range, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<DeepReal> values;
    for (int k = 0; k < 40; ++k) {
        DeepReal v = 0;
        for (int i = 0; i < n; ++i)
            v = ldexp(v, 64) + DeepReal(random());
        v = ldexp(v, -64 * n) * DeepReal(2 * range) - DeepReal(range);
        values.push_back(v);
    }
    // Values that stress the edges: zero, tiny, powers of two, exact ties.
    values.push_back(DeepReal(0));
    values.push_back(ldexp(DeepReal(1), -fractionBits(n)));
    values.push_back(-ldexp(DeepReal(1), -fractionBits(n)));
    values.push_back(DeepReal(2));
    values.push_back(DeepReal(-2));
    values.push_back(ldexp(DeepReal(3), -200));
    return values;
}

} // namespace

TEST(FixedPoint, LimbsHoldTheRequestedBits) {
    for (int bits : {1, 120, 121, 160, 1152, 3386, 16320}) {
        const int n = limbsFor(bits);
        EXPECT_GE(fractionBits(n), bits) << bits;
        EXPECT_LT(fractionBits(n - 1), std::max(bits, 120)) << bits;
    }
}

TEST(FixedPoint, ConversionsRoundTripAndRoundToNearestDouble) {
    for (int n : {2, 3, 18}) {
        for (const DeepReal &v : randomValues(n, 100.0, 7u + n)) {
            const std::vector<Limb> a = fromDeep(v, n);
            const DeepReal back = toDeep(a.data(), n);
            EXPECT_LE(abs(back - v), ldexp(DeepReal(1), -fractionBits(n) - 1)) << v;
            std::vector<Limb> work(n);
            EXPECT_EQ(toDouble(a.data(), work.data(), n), static_cast<double>(back)) << back;
        }
    }
}

TEST(FixedPoint, ArithmeticMatchesExactValues) {
    for (int n : {2, 5, 18, 54}) {
        const std::vector<DeepReal> values = randomValues(n, 2.9, 11u + n);
        const DeepReal ulp = ldexp(DeepReal(1), -fractionBits(n));
        std::vector<Limb> r(n), m(n), work(squareWorkLimbs(n));
        for (std::size_t k = 0; k + 1 < values.size(); ++k) {
            const std::vector<Limb> a = fromDeep(values[k], n);
            const std::vector<Limb> b = fromDeep(values[k + 1], n);
            const DeepReal av = toDeep(a.data(), n), bv = toDeep(b.data(), n);
            add(a.data(), b.data(), r.data(), n);
            EXPECT_EQ(toDeep(r.data(), n), av + bv);
            subtract(a.data(), b.data(), r.data(), n);
            EXPECT_EQ(toDeep(r.data(), n), av - bv);
            magnitude(a.data(), m.data(), n);
            EXPECT_EQ(toDeep(m.data(), n), abs(av));
            squareMagnitude(m.data(), r.data(), work.data(), n);
            // Truncated: at most one unit below the floor of the exact square.
            const DeepReal exact = av * av;
            const DeepReal got = toDeep(r.data(), n);
            EXPECT_LE(got, exact) << av;
            EXPECT_GT(got, exact - 2 * ulp) << n << " " << static_cast<double>((exact - got) / ulp);
        }
    }
}

TEST(FixedPoint, EscapeTestIsStrictlyAboveFour) {
    const int n = 4;
    const DeepReal ulp = ldexp(DeepReal(1), -fractionBits(n));
    struct Case {
        DeepReal value;
        bool above;
    } cases[] = {{DeepReal(4), false}, {DeepReal(4) + ulp, true}, {DeepReal(4) - ulp, false},
                 {DeepReal(0), false}, {DeepReal(100), true},     {DeepReal(5), true}};
    for (const Case &c : cases)
        EXPECT_EQ(exceedsFour(fromDeep(c.value, n).data(), n), c.above) << c.value;
}

TEST(FixedPoint, OrbitFollowsHighPrecisionIteration) {
    // A point near the boundary, whose orbit wanders for a long time: every
    // value as a double equals the one of an orbit iterated with far more
    // bits, until rounding differences could have grown to the double's last
    // place.
    const DeepReal cx("-0.74364388703715870475219150611477");
    const DeepReal cy("0.13182590420531197049024587417");
    const ReferenceOrbit orbit = computeReferenceOrbit(cx, cy, 300, 200);
    ASSERT_EQ(orbit.z.size(), static_cast<std::size_t>(orbit.last) + 1);
    using Wide = BinaryFloat<1024>;
    Wide x = 0, y = 0;
    const Wide ccx(orbit.cx), ccy(orbit.cy);
    for (int k = 1; k <= orbit.last; ++k) {
        const Wide nx = x * x - y * y + ccx;
        y = 2 * x * y + ccy;
        x = nx;
        EXPECT_EQ(orbit.z[k].real(), static_cast<double>(x)) << k;
        EXPECT_EQ(orbit.z[k].imag(), static_cast<double>(y)) << k;
    }
    // The reference point is the given one on the orbit's grid.
    EXPECT_LE(abs(orbit.cx - cx), ldexp(DeepReal(1), -orbitPrecision(200)));
}

TEST(FixedPoint, OrbitStopsAtTheFirstValueBeyondTwo) {
    struct Case {
        const char *cx, *cy;
        int limit, last;
    } cases[] = {{"1", "0", 100, 3}, {"0.25", "0", 1000, 1000}, {"-2", "0", 50, 50}, {"0.5", "0.5", 100, -1}};
    for (const Case &c : cases) {
        const ReferenceOrbit orbit = computeReferenceOrbit(DeepReal(c.cx), DeepReal(c.cy), c.limit, 200);
        if (c.last >= 0) {
            EXPECT_EQ(orbit.last, c.last) << c.cx << " " << c.cy;
        }
        EXPECT_EQ(orbit.last, preciseEscapeTime(DeepReal(c.cx), DeepReal(c.cy), c.limit, 200)) << c.cx;
    }
}

TEST(FixedPoint, SquaringByRowsGivesTheBitsOfSquaringByColumns) {
    // Pictures must not depend on the processor: the assembly rows and the
    // portable columns have to agree bit for bit, carries at the rows' ends
    // included, so magnitudes with long runs of ones are in the table too.
    if (!squareByRowsAvailable())
        GTEST_SKIP() << "no mulx/adx on this processor";
    std::mt19937_64 random(5);
    for (int n = 2; n <= 70; ++n) {
        std::vector<std::vector<Limb>> magnitudes;
        for (int k = 0; k < 6; ++k) {
            std::vector<Limb> m(n);
            for (Limb &limb : m)
                limb = random();
            m[n - 1] >>= 1 + k % 3;
            magnitudes.push_back(m);
        }
        std::vector<Limb> ones(n, ~Limb(0));
        ones[n - 1] >>= 1; // the largest magnitude
        magnitudes.push_back(ones);
        std::vector<Limb> single(n, 0);
        single[n / 2] = ~Limb(0);
        magnitudes.push_back(single);
        magnitudes.push_back(std::vector<Limb>(n, 0));
        std::vector<Limb> byRows(n), byColumns(n), work(squareWorkLimbs(n));
        for (const std::vector<Limb> &m : magnitudes) {
            squareByRows(m.data(), byRows.data(), work.data(), n);
            squareByColumns(m.data(), byColumns.data(), work.data(), n);
            EXPECT_EQ(byRows, byColumns) << n;
        }
    }
}
