// The vector loop of the deep kernel, written once for any instruction set:
// Ops (see deep_kernel_avx512.cpp) supplies the vector types and operations.
// Included only by the kernel files, each compiled for its own instruction set.
//
// Each lane carries one pixel of the row through its plain perturbation steps;
// every lane has its own reference index m (pixels rebase at different times),
// so the orbit is gathered. A lane that escapes, reaches the limit, needs a
// FloatExp dz or may take a bilinear-approximation block is handed to
// runDeepPixel, which finishes it or hands it back; a finished lane takes the
// row's next pixel. The arithmetic is deep_pixel.cpp's operation for
// operation (no fused multiply-adds), so the counts are the same.
#pragma once

#include <atomic>
#include <cstdint>

#include "explorer/deep/deep_picture.h"
#include "explorer/deep/deep_pixel.h"

namespace deep_kernel_detail {

// Two vectors of lanes at a time: one step is a chain of some ten dependent
// operations, and a second, independent chain fills the gaps.
inline constexpr int kDeepLaneGroups = 2;

template <typename Ops>
struct DeepLaneGroup {
    typename Ops::Real dr, di, cr, ci, zr0, zi0;
    typename Ops::Index m, n;
    typename Ops::Mask active, escaped, attention;
};

// Counts the columns first, first + columnStep, ... below width; false as soon as
// stop is seen set (the lanes' pixels are then dropped unfinished).
template <typename Ops>
bool countDeepRowLanes(const DeepPicture &p, int row, int first, int columnStep, int width, int *counts,
                       const std::atomic<bool> *stop) {
    constexpr int V = Ops::lanes;
    constexpr int W = V * kDeepLaneGroups;
    using Real = typename Ops::Real;
    using Index = typename Ops::Index;
    using Group = DeepLaneGroup<Ops>;

    alignas(64) double dr[W], di[W], dcr[W], dci[W];
    alignas(64) std::int64_t mm[W], nn[W], busy[W];
    int column[W];
    DeepPixel pixel[W];
    int next = first;
    const FloatExp rowOffset = p.rowOffset(row);

    // Lane state to and from the arrays.
    const auto park = [&](int lane) {
        // An idle lane follows the reference with dz = 0: its index stays in
        // the orbit (it rebases at the end) and its results are ignored.
        dr[lane] = di[lane] = dcr[lane] = dci[lane] = 0.0;
        mm[lane] = 0;
        nn[lane] = 0;
        busy[lane] = 0;
    };
    const auto enter = [&](int lane) {
        const DeepPixel &s = pixel[lane];
        dr[lane] = s.dr;
        di[lane] = s.di;
        dcr[lane] = s.dcr;
        dci[lane] = s.dci;
        mm[lane] = s.m;
        nn[lane] = s.n;
        busy[lane] = -1;
    };
    // Gives the lane the row's next pixel that needs plain steps, finishing
    // those that do not on the way.
    const auto fill = [&](int lane) {
        while (next < width) {
            const int c = next;
            next += columnStep;
            DeepPixel &s = pixel[lane];
            startDeepPixel(s, ComplexExp(p.columnOffset(c), rowOffset));
            if (runDeepPixel(p, s, true)) {
                counts[c] = s.count;
                continue;
            }
            column[lane] = c;
            enter(lane);
            return;
        }
        park(lane);
    };
    for (int lane = 0; lane < W; ++lane)
        fill(lane);

    const double *re = reinterpret_cast<const double *>(p.orbitData());
    const double *im = re + 1;
    const double *gate = p.blaGate();
    const Index one = Ops::splatIndex(1);
    const Index lastIndex = Ops::splatIndex(p.orbitLast);
    const Index limit = Ops::splatIndex(p.limit);
    const Index gateMask = Ops::splatIndex((std::int64_t{1} << kBlaDoubleLevel) - 1);
    const Index zeroIndex = Ops::splatIndex(0);
    const Real zero = Ops::splat(0.0);
    const Real four = Ops::splat(4.0);
    const Real narrow = Ops::splat(0x1p-800);

    const auto load = [&](Group &g, int first) __attribute__((always_inline)) {
        g.active = Ops::maskOf(busy + first);
        g.dr = Ops::load(dr + first);
        g.di = Ops::load(di + first);
        g.cr = Ops::load(dcr + first);
        g.ci = Ops::load(dci + first);
        g.m = Ops::loadIndex(mm + first);
        g.n = Ops::loadIndex(nn + first);
        const Index twice = Ops::addIndex(g.m, g.m);
        g.zr0 = Ops::gather(re, twice);
        g.zi0 = Ops::gather(im, twice);
    };
    const auto save = [&](const Group &g, int first) __attribute__((always_inline)) {
        Ops::store(dr + first, g.dr);
        Ops::store(di + first, g.di);
        Ops::storeIndex(mm + first, g.m);
        Ops::storeIndex(nn + first, g.n);
    };
    // One plain step from m and the checks at m + 1.
    const auto step = [&](Group &g) __attribute__((always_inline)) {
        const Real tr = Ops::add(Ops::add(g.zr0, g.zr0), g.dr);
        const Real ti = Ops::add(Ops::add(g.zi0, g.zi0), g.di);
        const Real nr = Ops::add(Ops::sub(Ops::mul(tr, g.dr), Ops::mul(ti, g.di)), g.cr);
        const Real ni = Ops::add(Ops::add(Ops::mul(tr, g.di), Ops::mul(ti, g.dr)), g.ci);
        g.m = Ops::addIndex(g.m, one);
        g.n = Ops::addIndex(g.n, one);
        const Index twice = Ops::addIndex(g.m, g.m);
        g.zr0 = Ops::gather(re, twice);
        g.zi0 = Ops::gather(im, twice);
        const Real zr = Ops::add(g.zr0, nr);
        const Real zi = Ops::add(g.zi0, ni);
        const Real r2 = Ops::add(Ops::mul(zr, zr), Ops::mul(zi, zi));
        g.escaped = Ops::notLessEqual(r2, four);
        Real d2 = Ops::add(Ops::mul(nr, nr), Ops::mul(ni, ni));
        // Rebasing is rare: as a branch it stays off the chain of dependent
        // operations from one step to the next.
        const auto rebase = Ops::orMask(Ops::less(r2, d2), Ops::equalIndex(g.m, lastIndex));
        if (Ops::any(rebase)) {
            g.dr = Ops::blend(rebase, nr, zr);
            g.di = Ops::blend(rebase, ni, zi);
            d2 = Ops::blend(rebase, d2, r2);
            g.m = Ops::blendIndex(rebase, g.m, zeroIndex);
            g.zr0 = Ops::blend(rebase, g.zr0, zero);
            g.zi0 = Ops::blend(rebase, g.zi0, zero);
        } else {
            g.dr = nr;
            g.di = ni;
        }
        g.attention = Ops::orMask(Ops::orMask(g.escaped, Ops::atLeast(g.n, limit)), Ops::less(d2, narrow));
        if (gate) {
            const auto aligned = Ops::equalIndex(Ops::andIndex(Ops::subIndex(g.m, one), gateMask), zeroIndex);
            if (Ops::any(aligned))
                g.attention = Ops::orMask(g.attention, Ops::less(d2, Ops::maskGather(zero, aligned, gate, g.m)));
        }
        g.attention = Ops::andMask(g.attention, g.active);
    };

    static_assert(kDeepLaneGroups == 2, "the loop below steps two groups");
    // Locals rather than an array, so that the groups stay in registers.
    Group g0, g1;
    load(g0, 0);
    load(g1, V);
    for (;;) {
        if (!Ops::any(Ops::orMask(g0.active, g1.active)))
            return true;
        // Looked at whenever a lane needs attention: often enough to stop
        // within a few milliseconds, rarely enough to cost nothing.
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        do {
            step(g0);
            step(g1);
        } while (!Ops::any(Ops::orMask(g0.attention, g1.attention)));
        // Only a group with a lane to see to goes through the arrays.
        const unsigned bits0 = Ops::bits(g0.attention), bits1 = Ops::bits(g1.attention);
        if (bits0)
            save(g0, 0);
        if (bits1)
            save(g1, V);
        const unsigned escapedBits = Ops::bits(g0.escaped) | Ops::bits(g1.escaped) << V;
        const unsigned attentionBits = bits0 | bits1 << V;
        for (int lane = 0; lane < W; ++lane) {
            if (!(attentionBits & (1u << lane)))
                continue;
            DeepPixel &s = pixel[lane];
            const int n = static_cast<int>(nn[lane]);
            if (escapedBits & (1u << lane)) {
                counts[column[lane]] = n;
                fill(lane);
                continue;
            }
            if (n >= p.limit) {
                counts[column[lane]] = p.limit;
                fill(lane);
                continue;
            }
            s.dr = dr[lane];
            s.di = di[lane];
            s.m = static_cast<int>(mm[lane]);
            s.n = n;
            s.wide = false;
            s.checked = true;
            if (runDeepPixel(p, s, true)) {
                counts[column[lane]] = s.count;
                fill(lane);
            } else {
                enter(lane);
            }
        }
        if (bits0)
            load(g0, 0);
        if (bits1)
            load(g1, V);
    }
}

} // namespace deep_kernel_detail
