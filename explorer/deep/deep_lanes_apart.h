// The deep kernel's vector loop for pictures with an approximation table,
// written once for any instruction set like deep_lanes.h: there the pixels
// come back from approximation blocks at scattered places of the orbit, too
// scattered for deep_lanes.h's cohorts (measured: a tenth slower or more),
// and each lane follows its own pixel instead.
//
// Each lane carries one pixel of the row through its plain perturbation steps;
// every lane has its own reference index m (pixels rebase at different times).
// Gathering each lane's orbit value at every step cost more than all the
// arithmetic together, so the lanes read the orbit in blocks instead: every
// lane loads the next Ops::lanes / 2 orbit values from its own m in one
// vector, and a transposition (Ops::loadColumns) turns the lanes' vectors into
// one vector per step. A block ends early when a lane rebases (its later
// values would be the wrong ones); near the orbit's end and the limit the
// lanes gather, step by step. A lane that escapes, reaches the limit, needs a
// FloatExp dz or may take a bilinear-approximation block is handed to
// runDeepPixel, which finishes it or hands it back; a finished lane takes the
// row's next pixel. The arithmetic is deep_pixel.cpp's operation for
// operation (no fused multiply-adds), so the counts are the same.
#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <type_traits>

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

// Steps the pixels that source hands out until each is counted: source(s)
// fills s with the next pixel that needs plain steps (checked at its m) and
// returns its column, or -1 when there is none. False as soon as stop is seen
// set (the lanes' pixels are then dropped unfinished). Inlined into both
// callers: as a function of its own it made the pictures with an
// approximation table 2 % slower (measured, code placement presumably).
template <typename Ops, typename Source>
__attribute__((always_inline)) inline bool countDeepLanesApart(const DeepPicture &p, int *counts,
                                                               const std::atomic<bool> *stop,
                                                               std::complex<double> *escapes, Source &&source) {
    constexpr int V = Ops::lanes;
    constexpr int W = V * kDeepLaneGroups;
    using Real = typename Ops::Real;
    using Index = typename Ops::Index;
    using Group = DeepLaneGroup<Ops>;

    alignas(64) double dr[W], di[W], dcr[W], dci[W];
    alignas(64) std::int64_t mm[W], nn[W], busy[W];
    int column[W];
    DeepPixel pixel[W];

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
    // Gives the lane the next pixel, if there is one.
    const auto fill = [&](int lane) {
        const int c = source(pixel[lane]);
        if (c < 0) {
            park(lane);
            return;
        }
        column[lane] = c;
        enter(lane);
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
    // One plain step from m and the checks at m + 1, where the orbit's value
    // is (zr1, zi1). True when a lane rebased. Inside a block (full is
    // std::false_type) no lane can reach the limit or the orbit's last value,
    // so those checks are left out and the block adds its steps to n.
    const auto step = [&](Group &g, Real zr1, Real zi1, auto full) __attribute__((always_inline)) {
        constexpr bool kFull = decltype(full)::value;
        const Real tr = Ops::add(Ops::add(g.zr0, g.zr0), g.dr);
        const Real ti = Ops::add(Ops::add(g.zi0, g.zi0), g.di);
        const Real nr = Ops::add(Ops::sub(Ops::mul(tr, g.dr), Ops::mul(ti, g.di)), g.cr);
        const Real ni = Ops::add(Ops::add(Ops::mul(tr, g.di), Ops::mul(ti, g.dr)), g.ci);
        g.m = Ops::addIndex(g.m, one);
        if constexpr (kFull)
            g.n = Ops::addIndex(g.n, one);
        g.zr0 = zr1;
        g.zi0 = zi1;
        const Real zr = Ops::add(g.zr0, nr);
        const Real zi = Ops::add(g.zi0, ni);
        const Real r2 = Ops::add(Ops::mul(zr, zr), Ops::mul(zi, zi));
        g.escaped = Ops::notLessEqual(r2, four);
        Real d2 = Ops::add(Ops::mul(nr, nr), Ops::mul(ni, ni));
        // Rebasing is rare: as a branch it stays off the chain of dependent
        // operations from one step to the next.
        auto rebase = Ops::less(r2, d2);
        if constexpr (kFull)
            rebase = Ops::orMask(rebase, Ops::equalIndex(g.m, lastIndex));
        const bool rebased = Ops::any(rebase);
        if (rebased) {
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
        g.attention = Ops::orMask(g.escaped, Ops::less(d2, narrow));
        if constexpr (kFull)
            g.attention = Ops::orMask(g.attention, Ops::atLeast(g.n, limit));
        if (gate) {
            const auto aligned = Ops::equalIndex(Ops::andIndex(Ops::subIndex(g.m, one), gateMask), zeroIndex);
            if (Ops::any(aligned))
                g.attention = Ops::orMask(g.attention, Ops::less(d2, Ops::maskGather(zero, aligned, gate, g.m)));
        }
        g.attention = Ops::andMask(g.attention, g.active);
        return rebased;
    };
    // The same with the orbit's value gathered and every check.
    const auto gatheredStep = [&](Group &g) __attribute__((always_inline)) {
        const Index twice = Ops::addIndex(Ops::addIndex(g.m, one), Ops::addIndex(g.m, one));
        step(g, Ops::gather(re, twice), Ops::gather(im, twice), std::true_type());
    };

    // Orbit values a lane reads in one vector: Z[m + 1 .. m + kBlock].
    constexpr int kBlock = V / 2;
    const std::int64_t last = p.orbitLast;
    alignas(64) std::int64_t mNow[W], nNow[W];
    // Steps both groups until a lane needs attention.
    const auto run = [&](Group &g0, Group &g1) __attribute__((always_inline)) {
        for (;;) {
            // The largest m and n decide whether a block fits; rows then
            // follow each lane's m until a lane rebases.
            Ops::storeIndex(mNow, g0.m);
            Ops::storeIndex(mNow + V, g1.m);
            Ops::storeIndex(nNow, g0.n);
            Ops::storeIndex(nNow + V, g1.n);
            std::int64_t highest = 0, most = 0;
            for (int lane = 0; lane < W; ++lane) {
                highest = mNow[lane] > highest ? mNow[lane] : highest;
                most = nNow[lane] > most ? nNow[lane] : most;
            }
            if (highest + kBlock >= last || most + kBlock >= p.limit) {
                gatheredStep(g0);
                gatheredStep(g1);
                if (Ops::any(Ops::orMask(g0.attention, g1.attention)))
                    return;
                continue;
            }
            const double *rows[W];
            for (int lane = 0; lane < W; ++lane)
                rows[lane] = re + 2 * (mNow[lane] + 1);
            for (; highest + kBlock < last && most + kBlock < p.limit; highest += kBlock, most += kBlock) {
                Real z0[V], z1[V];
                Ops::loadColumns(rows, z0);
                Ops::loadColumns(rows + V, z1);
                int taken = kBlock;
                bool rebased = false;
#pragma GCC unroll 8
                for (int k = 0; k < kBlock; ++k) {
                    rebased = step(g0, z0[2 * k], z0[2 * k + 1], std::false_type());
                    rebased |= step(g1, z1[2 * k], z1[2 * k + 1], std::false_type());
                    if (Ops::any(Ops::orMask(g0.attention, g1.attention)) || rebased) {
                        taken = k + 1;
                        break;
                    }
                }
                g0.n = Ops::addIndex(g0.n, Ops::splatIndex(taken));
                g1.n = Ops::addIndex(g1.n, Ops::splatIndex(taken));
                if (Ops::any(Ops::orMask(g0.attention, g1.attention)))
                    return;
                // A rebased lane's m no longer follows the rows.
                if (rebased)
                    break;
                for (int lane = 0; lane < W; ++lane)
                    rows[lane] += 2 * kBlock;
            }
        }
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
        run(g0, g1);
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
                // The lane's z, as runDeepPixel forms it (a rebased lane has m = 0, Z[0] = 0).
                if (escapes && n < p.limit)
                    escapes[column[lane]] = {re[2 * mm[lane]] + dr[lane], im[2 * mm[lane]] + di[lane]};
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
                if (escapes && s.count < p.limit)
                    escapes[column[lane]] = {s.escapeR, s.escapeI};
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

// Counts the columns first, first + columnStep, ... below width; false as soon as
// stop is seen set (the lanes' pixels are then dropped unfinished).
template <typename Ops>
bool countDeepRowLanesApart(const DeepPicture &p, int row, int first, int columnStep, int width, int *counts,
                            const std::atomic<bool> *stop, std::complex<double> *escapes) {
    int next = first;
    const FloatExp rowOffset = p.rowOffset(row);
    // The row's next pixel that needs plain steps, finishing those that do
    // not on the way.
    const auto source = [&](DeepPixel &s) {
        while (next < width) {
            const int c = next;
            next += columnStep;
            startDeepPixel(s, ComplexExp(p.columnOffset(c), rowOffset));
            if (runDeepPixel(p, s, true)) {
                counts[c] = s.count;
                if (escapes && s.count < p.limit)
                    escapes[c] = {s.escapeR, s.escapeI};
                continue;
            }
            return c;
        }
        return -1;
    };
    return countDeepLanesApart<Ops>(p, counts, stop, escapes, source);
}

} // namespace deep_kernel_detail
