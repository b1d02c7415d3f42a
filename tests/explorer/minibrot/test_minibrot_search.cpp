// The minibrot finder on known nuclei (checked by iterating them directly in
// high precision), its size estimate against the minibrot as measured by
// escape, regions without a minibrot, stopping, framing and the dive.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "explorer/deep/reference_orbit.h"
#include "explorer/minibrot/dive.h"
#include "explorer/minibrot/minibrot_search.h"
#include "explorer/view/view.h"

namespace {

// A minibrot of period 5070 about 8e-101 across in seahorse valley (the deep
// benchmarks zoom into it), and the period-39 copy it lies in.
const char *const kX5070 = "-0.743643404841865863523052148440423728479915094639153714856464630135714060708"
                           "2038483503112456204866001712722354932676651631920066";
const char *const kY5070 = "0.1318283611879963603411752805271395228585848957016728082027577930999855026996"
                           "96268204268386954804599615314111296872513123902369415";

struct Orbit {
    DeepReal z;  // |z_p|
    DeepReal dz; // |dz_p / dc|
};

// z_p and its derivative at (cx, cy), iterated directly with 1024 bits.
Orbit iterate(const DeepReal &cxIn, const DeepReal &cyIn, int period) {
    using Real = BinaryFloat<1024>;
    const Real cx(cxIn), cy(cyIn);
    Real x = 0, y = 0, dx = 0, dy = 0;
    for (int n = 0; n < period; ++n) {
        const Real ndx = 2 * (x * dx - y * dy) + 1;
        const Real ndy = 2 * (x * dy + y * dx);
        const Real nx = x * x - y * y + cx;
        y = 2 * x * y + cy;
        x = nx;
        dx = ndx;
        dy = ndy;
    }
    return Orbit{DeepReal(sqrt(x * x + y * y)), DeepReal(sqrt(dx * dx + dy * dy))};
}

struct KnownNucleus {
    std::string name;
    const char *x;
    const char *y;
    int period;
    // The region searched: a square of this width round a point beside the nucleus.
    const char *centreX;
    const char *centreY;
    const char *width;
};

const KnownNucleus kKnown[] = {
    {"period3", "-1.754877666246692760049508896358528691894606617772793143989283970", "0", 3, "-1.76", "0.003",
     "0.05"},
    {"period4", "-1.940799806529484752232090979665816683881", "0", 4, "-1.9405", "0.0002", "0.004"},
    {"period39", "-0.743642301657885946118597319434", "0.131826519812594723499193012306", 39, "-0.7436434",
     "0.1318283", "1e-3"},
    {"period5070", kX5070, kY5070, 5070, nullptr, nullptr, "1e-99"},
};

class KnownNuclei : public testing::TestWithParam<KnownNucleus> {};

TEST_P(KnownNuclei, AreFoundFromNearbyRegionsAndIterateBackToZero) {
    const KnownNucleus &k = GetParam();
    const DeepReal x(k.x), y(k.y);
    // The deep one's region lies off-centre round it by a fraction of its width.
    const DeepReal cx = k.centreX ? DeepReal(k.centreX) : x + DeepReal("2e-100");
    const DeepReal cy = k.centreY ? DeepReal(k.centreY) : y - DeepReal("1e-100");
    const MinibrotSearch search = findMinibrot(squareAround(cx, cy, DeepReal(k.width)), 100000);
    ASSERT_EQ(search.outcome, SearchOutcome::found) << search.message;
    const Minibrot &m = search.minibrot;
    EXPECT_EQ(m.period, k.period);
    EXPECT_EQ(search.message.rfind("period " + std::to_string(k.period) + ", size ", 0), 0u) << search.message;
    const DeepReal size = fromExp<DeepReal>(m.size);
    // The known digits agree, and the nucleus found is a root of z_p far
    // below the minibrot's size: Newton's next step would move it by less
    // than a trillionth of the size.
    EXPECT_LT(abs(m.cx - x) + abs(m.cy - y), size * DeepReal("1e-6"));
    const Orbit orbit = iterate(m.cx, m.cy, m.period);
    EXPECT_LT(orbit.z / orbit.dz, size * DeepReal("1e-12"));
}

INSTANTIATE_TEST_SUITE_P(Minibrots, KnownNuclei, testing::ValuesIn(kKnown),
                         [](const auto &info) { return info.param.name; });

// The distance from the nucleus to the first escaping point across the copy's
// axis, where the set's own cardioid ends at 0.6495 (the real axis itself
// never escapes, so the copies on it are measured across): points outwards
// in steps of 5% until one escapes within a hundred periods.
double crossDistance(const Minibrot &m, double estimate) {
    const double c = -std::sin(m.angle), s = std::cos(m.angle);
    const int limit = 100 * m.period;
    for (double t = 0.2 * estimate; t < 8 * estimate; t *= 1.05) {
        const DeepReal px = m.cx + DeepReal(t * c), py = m.cy + DeepReal(t * s);
        if (preciseEscapeTime(px, py, limit, 256) < limit)
            return t;
    }
    return 8 * estimate;
}

TEST(MinibrotSize, EstimateIsWithinAFactorTwoOfTheMeasuredCopy) {
    for (const KnownNucleus &k : kKnown) {
        if (k.period > 100)
            continue; // measuring by escape takes minutes there
        SCOPED_TRACE(k.name);
        const MinibrotSearch search =
            findMinibrot(squareAround(DeepReal(k.centreX), DeepReal(k.centreY), DeepReal(k.width)), 1000);
        ASSERT_EQ(search.outcome, SearchOutcome::found);
        const double estimate = search.minibrot.size.toDouble();
        const double measured = crossDistance(search.minibrot, estimate) / 0.6495;
        EXPECT_GT(estimate, measured / 2);
        EXPECT_LT(estimate, measured * 2);
    }
}

TEST(MinibrotSearch, RegionsWithoutMinibrotSaySo) {
    struct Case {
        std::string name;
        PreciseRegion region;
        int maxPeriod;
        bool escapes;
    };
    const Case cases[] = {
        {"outside the set", squareAround(DeepReal("0.45"), DeepReal("1.1"), DeepReal("0.02")), 1000, true},
        {"inside the cardioid, away from its nucleus", squareAround(DeepReal("-0.15"), DeepReal("0.15"),
                                                                    DeepReal("0.05")), 1000, false},
        {"period above the limit", squareAround(DeepReal("-1.76"), DeepReal("0.003"), DeepReal("0.05")), 2,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MinibrotSearch search = findMinibrot(c.region, c.maxPeriod);
        EXPECT_EQ(search.outcome, SearchOutcome::noMinibrot);
        EXPECT_EQ(search.escapes, c.escapes);
        EXPECT_EQ(search.message.rfind("no minibrot", 0), 0u) << search.message;
    }
}

TEST(MinibrotSearch, StopCheckEndsTheSearch) {
    std::atomic<int> asked{0};
    const MinibrotSearch search =
        findMinibrot(squareAround(DeepReal(kX5070) + DeepReal("2e-100"), DeepReal(kY5070), DeepReal("1e-99")),
                     100000, [&asked] { return ++asked > 2; });
    EXPECT_EQ(search.outcome, SearchOutcome::stopped);
    EXPECT_EQ(search.message, "search stopped");
    EXPECT_GE(asked.load(), 3);
}

TEST(MinibrotSearch, FramingCentresTheNucleusAtTheChosenFactor) {
    const MinibrotSearch search =
        findMinibrot(squareAround(DeepReal("-1.76"), DeepReal("0.003"), DeepReal("0.05")), 1000);
    ASSERT_EQ(search.outcome, SearchOutcome::found);
    const Minibrot &m = search.minibrot;
    const double size = m.size.toDouble();
    // Wider than high (3:4): the height is 4 sizes, the width 16/3 sizes;
    // centred on the nucleus.
    const PreciseRegion r = frameMinibrot(m, 4.0, 0.75);
    EXPECT_NEAR(static_cast<double>(r.yMax - r.yMin), 4 * size, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.xMax - r.xMin), 16.0 / 3 * size, 1e-12);
    EXPECT_NEAR(static_cast<double>((r.xMin + r.xMax) / 2 - m.cx), 0.0, 1e-12);
    EXPECT_NEAR(static_cast<double>((r.yMin + r.yMax) / 2), 0.0, 1e-12);
    // Taller than wide: the width is the smaller side.
    const PreciseRegion tall = frameMinibrot(m, 2.0, 2.0);
    EXPECT_NEAR(static_cast<double>(tall.xMax - tall.xMin), 2 * size, 1e-12);
    EXPECT_NEAR(static_cast<double>(tall.yMax - tall.yMin), 4 * size, 1e-12);
}

TEST(MinibrotSearch, FramedLimitCoversTenPeriods) {
    EXPECT_EQ(framedIterationLimit(128, 3), 128);
    EXPECT_EQ(framedIterationLimit(128, 5070), 50700);
    EXPECT_EQ(framedIterationLimit(128, 1 << 23), kMaxIterationsCap);
}

TEST(MinibrotSearch, SizeTextsReachBelowDoubles) {
    const struct {
        FloatExp size;
        const char *text;
    } cases[] = {
        {FloatExp(0.019), "1.90e-02"},
        {FloatExp(1.0), "1.00e+00"},
        {FloatExp(0.0099999), "1.00e-02"},
        // 2^-333 = 5.706e-101
        {FloatExp(0.5, -332), "5.71e-101"},
        {FloatExp(0.0), "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sizeText(c.size), c.text);
}

TEST(Dive, ReachesTheDepthFramingAMinibrotTheSameWayEachTime) {
    const PreciseRegion start = squareAround(DeepReal("-0.7436434"), DeepReal("0.1318283"), DeepReal("1e-3"));
    const DeepReal depth("1e-5");
    const DiveResult first = diveToDepth(start, depth, 100000);
    ASSERT_TRUE(first.reached) << first.message;
    EXPECT_EQ(first.minibrot.period, 39);
    const PreciseRegion &r = first.region;
    EXPECT_LT(abs((r.xMax - r.xMin) / depth - 1), DeepReal("1e-9"));
    EXPECT_TRUE(r.xMin < first.minibrot.cx && first.minibrot.cx < r.xMax);
    EXPECT_TRUE(r.yMin < first.minibrot.cy && first.minibrot.cy < r.yMax);
    const DiveResult again = diveToDepth(start, depth, 100000);
    EXPECT_TRUE(again.region.xMin == r.xMin && again.region.xMax == r.xMax && again.region.yMin == r.yMin &&
                again.region.yMax == r.yMax);
}

TEST(Dive, StopsWithTheReasonWhenAStepFindsNothing) {
    const DiveResult dive =
        diveToDepth(squareAround(DeepReal("0.45"), DeepReal("1.1"), DeepReal("0.02")), DeepReal("1e-10"), 1000);
    EXPECT_FALSE(dive.reached);
    EXPECT_EQ(dive.message, "step 1: no minibrot: the whole view escapes");
}

// The distinct escape counts on a side x side grid over the region, each
// point iterated directly with 384 bits (enough for views down to 1e-110).
std::set<int> countsOver(const PreciseRegion &r, int side, int limit) {
    using Real = BinaryFloat<384>;
    std::set<int> counts;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const Real cx(r.xMin + (r.xMax - r.xMin) * (2 * i + 1) / (2 * side));
            const Real cy(r.yMin + (r.yMax - r.yMin) * (2 * j + 1) / (2 * side));
            Real x = 0, y = 0;
            int n = 0;
            while (n < limit && x * x + y * y <= 4) {
                const Real xy = x * y;
                x = x * x - y * y + cx;
                y = xy + xy + cy;
                ++n;
            }
            counts.insert(n);
        }
    }
    return counts;
}

PreciseRegion homeRegion() {
    PreciseRegion r;
    r.xMin = -2;
    r.xMax = DeepReal("0.5");
    r.yMin = DeepReal("-1.25");
    r.yMax = DeepReal("1.25");
    return r;
}

struct DeepDive {
    std::string name;
    PreciseRegion start;
};

class DeepDives : public testing::TestWithParam<DeepDive> {};

// From the whole set and from a view in seahorse valley a dive reaches 1e-100:
// the target is a region of that size round a nucleus whose own minibrot
// fits inside, and the picture there is not flat.
TEST_P(DeepDives, ReachTheDepthRoundAMinibrotWithStructureInView) {
    const DeepReal depth("1e-100");
    const DiveResult dive = diveToDepth(GetParam().start, depth, 100000);
    ASSERT_TRUE(dive.reached) << dive.message;
    const PreciseRegion &r = dive.region;
    const Minibrot &m = dive.minibrot;
    EXPECT_LT(abs(std::min<DeepReal>(r.xMax - r.xMin, r.yMax - r.yMin) / depth - 1), DeepReal("1e-9"));
    EXPECT_TRUE(r.xMin < m.cx && m.cx < r.xMax);
    EXPECT_TRUE(r.yMin < m.cy && m.cy < r.yMax);
    const DeepReal size = fromExp<DeepReal>(m.size);
    EXPECT_LE(size * 4, depth);
    // Not a minibrot too small to see either: the copy is at least a
    // hundredth of the depth's order of magnitude (its log10 > -200).
    EXPECT_GT(size, DeepReal("1e-200"));
    const Orbit orbit = iterate(m.cx, m.cy, m.period);
    EXPECT_LT(orbit.z / orbit.dz, size * DeepReal("1e-12"));
    EXPECT_GT(countsOver(r, 4, framedIterationLimit(0, m.period)).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Starts, DeepDives,
                         testing::Values(DeepDive{"home", homeRegion()},
                                         DeepDive{"seahorse", squareAround(DeepReal("-0.7436434"),
                                                                           DeepReal("0.1318283"), DeepReal("1e-3"))}),
                         [](const testing::TestParamInfo<DeepDive> &info) { return info.param.name; });

TEST(Dive, SameStartSameTargetAndAStoppedDiveSaysSo) {
    const DeepReal depth("1e-60");
    std::vector<std::string> steps;
    const DiveResult first =
        diveToDepth(homeRegion(), depth, 100000, [&steps](const std::string &line) { steps.push_back(line); });
    ASSERT_TRUE(first.reached) << first.message;
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(first.steps));
    EXPECT_EQ(steps.front(), "step 1: period 1, size 1.00e+00");
    const DiveResult again = diveToDepth(homeRegion(), depth, 100000);
    EXPECT_TRUE(again.region.xMin == first.region.xMin && again.region.xMax == first.region.xMax &&
                again.region.yMin == first.region.yMin && again.region.yMax == first.region.yMax);
    EXPECT_EQ(again.minibrot.period, first.minibrot.period);
    // Stopped after the first step: no target, and the reason.
    int asked = 0;
    const DiveResult stopped = diveToDepth(homeRegion(), depth, 100000, {}, [&asked] { return ++asked > 1; });
    EXPECT_FALSE(stopped.reached);
    EXPECT_NE(stopped.message.find("search stopped"), std::string::npos) << stopped.message;
}

} // namespace
