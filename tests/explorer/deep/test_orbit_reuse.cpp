// Reusing reference orbits: an orbit grown in steps, or stopped and taken up
// again, is the orbit computed in one go bit for bit; pictures drawn on orbits
// from a cache count every pixel as fresh pictures do, along sequences of
// views as the explorer makes them; and the cache computes anew whenever the
// point or precision differs.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/growing_orbit.h"
#include "explorer/deep/orbit_cache.h"
#include "explorer/deep/reference_point.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/support/deep_views.h"

namespace {

void expectSameOrbit(const ReferenceOrbit &a, const ReferenceOrbit &b, const std::string &what) {
    EXPECT_EQ(a.last, b.last) << what;
    EXPECT_EQ(a.cx, b.cx) << what;
    EXPECT_EQ(a.cy, b.cy) << what;
    EXPECT_FALSE(a.stopped) << what;
    ASSERT_EQ(a.z.size(), b.z.size()) << what;
    for (std::size_t n = 0; n < a.z.size(); ++n) {
        if (a.z[n] != b.z[n]) {
            ADD_FAILURE() << what << ": differs at " << n;
            return;
        }
    }
}

struct GrowCase {
    const char *name;
    DeepReal cx, cy;
    int bits;
    std::vector<int> limits; // grown to each in turn; the last is compared
};

TEST(GrowingOrbit, GrownInStepsIsTheOrbitComputedAtOnce) {
    const GrowCase cases[] = {
        // In the set near the seahorse point: never escapes.
        {"seahorse 256 bits", seahorseX(), seahorseY(), 256, {1000, 1000, 2500, 7000}},
        {"seahorse 1000 bits", seahorseX(), seahorseY(), 1000, {1, 4097, 5000}},
        // Escapes after a few dozen iterations: complete at any higher limit.
        {"escaping", DeepReal("0.2600001"), DeepReal(0), 192, {10, 100000}},
        {"escaping, lower limit last", DeepReal("0.2600001"), DeepReal(0), 192, {100000, 20}},
        {"limit 0", seahorseX(), seahorseY(), 192, {0}},
    };
    for (const GrowCase &c : cases) {
        GrowingOrbit orbit(c.cx, c.cy, c.bits);
        for (int limit : c.limits)
            ASSERT_TRUE(orbit.growTo(limit)) << c.name;
        const int limit = c.limits.back();
        expectSameOrbit(orbit.prefix(limit), computeReferenceOrbit(c.cx, c.cy, limit, c.bits), c.name);
        // Every shorter prefix is the orbit of that limit.
        expectSameOrbit(orbit.prefix(limit / 3), computeReferenceOrbit(c.cx, c.cy, limit / 3, c.bits), c.name);
    }
    GrowingOrbit escaping(DeepReal("0.2600001"), DeepReal(0), 192);
    escaping.growTo(1000);
    EXPECT_TRUE(escaping.escaped());
    EXPECT_TRUE(escaping.covers(1'000'000'000));
}

// A stop keeps what was done; growing on from there gives the whole orbit.
TEST(GrowingOrbit, StoppedHalfWayAndTakenUpAgain) {
    std::atomic<bool> stop{false};
    OrbitMonitor monitor;
    monitor.stop = &stop;
    monitor.onProgress = [&] {
        if (monitor.done.load() >= 3000)
            stop.store(true);
    };
    GrowingOrbit orbit(seahorseX(), seahorseY(), 320);
    EXPECT_FALSE(orbit.growTo(20000, &monitor));
    EXPECT_EQ(orbit.iterations(), 3072);
    EXPECT_FALSE(orbit.covers(20000));
    EXPECT_TRUE(orbit.prefix(20000).stopped);
    stop.store(false);
    monitor.onProgress = nullptr;
    EXPECT_TRUE(orbit.growTo(20000, &monitor));
    EXPECT_EQ(monitor.done.load(), 20000);
    expectSameOrbit(orbit.prefix(20000), computeReferenceOrbit(seahorseX(), seahorseY(), 20000, 320), "resumed");
}

PreciseRegion seahorse(const DeepReal &width) { return squareAround(seahorseX(), seahorseY(), width); }

// A view as the explorer shows it: region, picture size and limit.
struct Shown {
    PreciseRegion region;
    int width = 32;
    int height = 24;
    int limit = 3000;
};

// Views zoomed in by `factor` round the base view's reference point, its
// centre off by (dx, dy) of the new width.
PreciseRegion aroundBasePoint(const PreciseRegion &base, double factor, double dx = 0, double dy = 0) {
    const ReferencePoint point = chooseReferencePoint(base);
    const DeepReal width = (base.xMax - base.xMin) / DeepReal(factor);
    return squareAround(point.x + DeepReal(dx) * width, point.y + DeepReal(dy) * width, width);
}

std::vector<int> countsOf(const DeepPicture &picture) {
    std::vector<int> counts(static_cast<std::size_t>(picture.width) * picture.height);
    for (int row = 0; row < picture.height; ++row)
        countDeepRow(picture, row, picture.width, &counts[static_cast<std::size_t>(row) * picture.width]);
    return counts;
}

struct SequenceCase {
    const char *name;
    std::vector<Shown> views;
    OrbitCache::Counts expected;
};

TEST(OrbitCache, ReusedOrbitsCountLikeFreshOnesAlongViewSequences) {
    const PreciseRegion base = seahorse(DeepReal("1e-30"));
    const PreciseRegion elsewhere = squareAround(seahorseX() + DeepReal("1e-30"), seahorseY(), DeepReal("2e-31"));
    const SequenceCase cases[] = {
        {"drag zooms round the point",
         {{base}, {aroundBasePoint(base, 4, 0.1, -0.2)}, {aroundBasePoint(base, 16, -0.3, 0.1)}},
         {1, 2, 0}},
        {"back in history", {{base}, {elsewhere}, {base}}, {2, 1, 0}},
        {"limit raised, then lowered", {{base, 32, 24, 300}, {base, 32, 24, 4000}, {base, 32, 24, 1000}}, {1, 1, 1}},
        {"resize", {{base, 32, 24}, {base, 50, 20}, {base, 7, 40}}, {1, 2, 0}},
        // 2^70 deeper round the same point needs more limbs: another orbit.
        {"more precision", {{base}, {aroundBasePoint(base, 1.2e21)}}, {2, 0, 0}},
        // Dragged off the point: the new view's own point.
        {"point outside the view", {{base}, {aroundBasePoint(base, 4, 0.45, 0)}}, {2, 0, 0}},
        // Escaping reference: complete at any higher limit.
        {"escaped orbit", {{squareAround(DeepReal("0.2600001"), DeepReal(0), DeepReal("1e-16")), 16, 16, 100},
                           {squareAround(DeepReal("0.2600001"), DeepReal(0), DeepReal("1e-16")), 16, 16, 50000}},
         {1, 1, 0}},
    };
    for (const SequenceCase &c : cases) {
        OrbitCache cache;
        for (std::size_t k = 0; k < c.views.size(); ++k) {
            const Shown &v = c.views[k];
            ASSERT_TRUE(isDeepRegion(v.region)) << c.name << " " << k;
            const auto cached = buildDeepPicture(v.region, v.width, v.height, v.limit, true, nullptr, &cache);
            const auto fresh = buildDeepPicture(v.region, v.width, v.height, v.limit);
            EXPECT_EQ(cached->orbitLast, fresh->orbitLast) << c.name << " " << k;
            EXPECT_EQ(*cached->orbit, *fresh->orbit) << c.name << " " << k;
            EXPECT_EQ(countsOf(*cached), countsOf(*fresh)) << c.name << " " << k;
        }
        const OrbitCache::Counts counts = cache.counts();
        EXPECT_EQ(counts.computed, c.expected.computed) << c.name;
        EXPECT_EQ(counts.reused, c.expected.reused) << c.name;
        EXPECT_EQ(counts.extended, c.expected.extended) << c.name;
    }
}

// The cache keeps the two orbits used last: a third view's orbit pushes out
// the oldest, and the one used in between stays.
TEST(OrbitCache, KeepsTheOrbitsUsedLast) {
    const DeepReal width("1e-25");
    const PreciseRegion a = seahorse(width);
    const PreciseRegion b = squareAround(seahorseX() + 3 * width, seahorseY(), width);
    const PreciseRegion c = squareAround(seahorseX() - 3 * width, seahorseY(), width);
    OrbitCache cache;
    for (const PreciseRegion *region : {&a, &b, &a, &c, &a, &b})
        buildDeepPicture(*region, 4, 4, 500, true, nullptr, &cache);
    const OrbitCache::Counts counts = cache.counts();
    EXPECT_EQ(counts.computed, 4); // a, b, c, b again
    EXPECT_EQ(counts.reused, 2);   // a twice
    EXPECT_EQ(cache.size(), 2u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

// A picture told to stop while it grows an orbit leaves it in the cache; the
// next picture that wants it goes on from there, with the same counts.
TEST(OrbitCache, AStoppedOrbitIsTakenUpByTheNextPicture) {
    const PreciseRegion region = seahorse(DeepReal("1e-40"));
    OrbitCache cache;
    std::atomic<bool> stop{false};
    OrbitMonitor monitor;
    monitor.stop = &stop;
    monitor.onProgress = [&] { stop.store(true); };
    EXPECT_EQ(buildDeepPicture(region, 8, 8, 30000, true, &monitor, &cache), nullptr);
    const auto resumed = buildDeepPicture(region, 8, 8, 30000, true, nullptr, &cache);
    const auto fresh = buildDeepPicture(region, 8, 8, 30000);
    EXPECT_EQ(*resumed->orbit, *fresh->orbit);
    EXPECT_EQ(countsOf(*resumed), countsOf(*fresh));
    EXPECT_EQ(cache.counts().extended, 1);
}

} // namespace
