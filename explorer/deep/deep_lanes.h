// The vector loop of the deep kernel, written once for any instruction set:
// Ops (see deep_kernel_avx512.cpp) supplies the vector types and operations.
// Included only by the kernel files, each compiled for its own instruction set.
//
// A row's pixels are free to be stepped in any order, so they are stepped
// in cohorts: every pixel of a cohort is at the same reference index m, the
// orbit value of a step is one broadcast for all lanes, and the cohort sweeps
// along the orbit. A pixel that rebases (or needs anything but a plain step)
// leaves the cohort, goes through runDeepPixel and waits for the cohort of a
// later sweep that passes its new m; neighbouring pixels rebase at different
// times, but the cohorts stay large (in a 256-pixel row at 1e-12 some 97 % of
// the lanes are busy).
//
// Most steps need none of the escape, rebase, narrowness and gate tests: a
// block of steps is taken without them for a vector whose |dz| lies inside
// bounds (deep_step_bounds.h) that prove none of those tests could fire in
// the block, rounding included; the other vectors take the block step by step
// with every test. The arithmetic is deep_pixel.cpp's operation for operation
// (no fused multiply-adds), and a pixel whose test fires is handed to
// runDeepPixel just before that test, so the counts are the same.
//
// The kernel files use this loop for pictures without an approximation
// table and deep_lanes_apart.h for those with one (see there); the gate tests
// here keep the loop right for either. A row's last few pixels are handed to
// deep_lanes_apart.h's loop too (see handOver).
#pragma once

#include <algorithm>
#include <atomic>
#include <complex>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "explorer/deep/deep_lanes_apart.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/deep_pixel.h"
#include "explorer/deep/deep_step_bounds.h"

namespace deep_kernel_detail {

// Counts the columns first, first + columnStep, ... below width; false as soon as
// stop is seen set (the unfinished pixels are then dropped).
template <typename Ops>
bool countDeepRowLanes(const DeepPicture &p, int row, int first, int columnStep, int width, int *counts,
                       const std::atomic<bool> *stop, std::complex<double> *escapes) {
    constexpr int V = Ops::lanes;
    constexpr int G = Ops::chains;
    constexpr int K = kStepBlock;
    using Real = typename Ops::Real;
    using Mask = typename Ops::Mask;

    const int slots = first < width ? (width - first + columnStep - 1) / columnStep : 0;
    if (slots == 0)
        return true;
    std::vector<DeepPixel> pixel(static_cast<std::size_t>(slots));
    // Pixels waiting for a cohort: (m, slot). pending serves the current
    // sweep (sorted by m from index `joined` on), later the next one.
    std::vector<std::pair<int, int>> pending, later;
    double dcBound = 0.0;
    const FloatExp rowOffset = p.rowOffset(row);
    for (int i = 0; i < slots; ++i) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        const int c = first + i * columnStep;
        DeepPixel &s = pixel[static_cast<std::size_t>(i)];
        startDeepPixel(s, ComplexExp(p.columnOffset(c), rowOffset));
        dcBound = std::max(dcBound, std::fabs(s.dcr) + std::fabs(s.dci));
        if (runDeepPixel(p, s, true)) {
            counts[c] = s.count;
            if (escapes && s.count < p.limit)
                escapes[c] = {s.escapeR, s.escapeI};
        } else
            pending.emplace_back(s.m, i);
    }

    // The cohort, one entry per lane; entries from `count` to the end of its
    // last vector repeat the last pixel (their results are ignored) so that
    // they pass and fail the bounds with it.
    const std::size_t capacity = static_cast<std::size_t>((slots + V - 1) / V * V + V);
    std::vector<double> cdr(capacity), cdi(capacity), ccr(capacity), cci(capacity), coff(capacity);
    std::vector<std::int64_t> clive(capacity);
    std::vector<int> cslot(capacity);
    int count = 0;
    double maxOffset = 0.0; // the largest n - m of the cohort
    const auto pad = [&] {
        const int end = (count + V - 1) / V * V;
        for (int i = count; i < end; ++i) {
            cdr[i] = cdr[count - 1];
            cdi[i] = cdi[count - 1];
            ccr[i] = ccr[count - 1];
            cci[i] = cci[count - 1];
            coff[i] = coff[count - 1];
            clive[i] = 0;
            cslot[i] = -1;
        }
    };
    const auto join = [&](int slot) {
        const DeepPixel &s = pixel[static_cast<std::size_t>(slot)];
        cdr[count] = s.dr;
        cdi[count] = s.di;
        ccr[count] = s.dcr;
        cci[count] = s.dci;
        coff[count] = static_cast<double>(s.n - s.m);
        clive[count] = -1;
        cslot[count] = slot;
        ++count;
    };
    // Drops the entries that left, keeping the order.
    const auto compact = [&] {
        int kept = 0;
        while (kept < count && clive[kept])
            ++kept;
        double most = 0.0;
        for (int i = 0; i < kept; ++i)
            most = std::max(most, coff[i]);
        for (int i = kept; i < count; ++i) {
            if (!clive[i])
                continue;
            cdr[kept] = cdr[i];
            cdi[kept] = cdi[i];
            ccr[kept] = ccr[i];
            cci[kept] = cci[i];
            coff[kept] = coff[i];
            clive[kept] = -1;
            cslot[kept] = cslot[i];
            most = std::max(most, coff[kept]);
            ++kept;
        }
        count = kept;
        maxOffset = most;
    };

    const auto swapEntries = [&](int i, int j) {
        std::swap(cdr[i], cdr[j]);
        std::swap(cdi[i], cdi[j]);
        std::swap(ccr[i], ccr[j]);
        std::swap(cci[i], cci[j]);
        std::swap(coff[i], coff[j]);
        std::swap(clive[i], clive[j]);
        std::swap(cslot[i], cslot[j]);
    };

    // Pixels that left the cohort in the current block, unchecked at m.
    struct Leaver {
        int slot, m;
        std::int64_t n;
        double dr, di;
    };
    // (At most every pixel leaves in a block.)
    std::vector<Leaver> leavers(static_cast<std::size_t>(slots));
    int leaving = 0;

    const double *orbit = reinterpret_cast<const double *>(p.orbitData());
    const int last = p.orbitLast;
    const int limit = p.limit;
    const double *gate = p.blaGate();
    constexpr int kGateMask = (1 << kBlaDoubleLevel) - 1;
    // The picture's bounds where they hold for this row (they always do for
    // the pictures made in deep_picture.cpp), else the row's own.
    std::optional<StepBounds> own;
    const StepBounds *bounds = p.stepBounds.get();
    if (!bounds || !bounds->serves(orbit, last, gate, dcBound)) {
        own.emplace(orbit, last, gate, dcBound);
        bounds = &*own;
    }
    const Real four = Ops::splat(4.0);
    const Real narrow = Ops::splat(0x1p-800);

    // One perturbation step, dz = (2Z + dz) dz + dc, in deep_pixel.cpp's order
    // of operations.
    const auto step = [](Real twiceR, Real twiceI, Real &dr, Real &di, Real cr, Real ci)
        __attribute__((always_inline)) {
        const Real tr = Ops::add(twiceR, dr);
        const Real ti = Ops::add(twiceI, di);
        const Real nr = Ops::add(Ops::sub(Ops::mul(tr, dr), Ops::mul(ti, di)), cr);
        const Real ni = Ops::add(Ops::add(Ops::mul(tr, di), Ops::mul(ti, dr)), ci);
        dr = nr;
        di = ni;
    };
    // A block of steps from cur without tests for the vectors vs[0..N-1].
    const auto plain = [&]<int N>(const int *vs, int cur, int steps) __attribute__((always_inline)) {
        Real dr[N], di[N], cr[N], ci[N];
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const int at = vs[c] * V;
            dr[c] = Ops::load(&cdr[at]);
            di[c] = Ops::load(&cdi[at]);
            cr[c] = Ops::load(&ccr[at]);
            ci[c] = Ops::load(&cci[at]);
        }
        for (int k = 0; k < steps; ++k) {
            const int m = cur + k;
            const Real twiceR = Ops::splat(2.0 * orbit[2 * m]);
            const Real twiceI = Ops::splat(2.0 * orbit[2 * m + 1]);
#pragma GCC unroll 8
            for (int c = 0; c < N; ++c)
                step(twiceR, twiceI, dr[c], di[c], cr[c], ci[c]);
        }
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const int at = vs[c] * V;
            Ops::store(&cdr[at], dr[c]);
            Ops::store(&cdi[at], di[c]);
        }
    };
    // The same with the tests after every step. A lane whose test fires
    // leaves the cohort (a leaver, unchecked at its new m). Within a whole
    // block (Ends false) no lane can reach the limit or the orbit's last
    // value, so those two tests are left out. The tests are chained as
    // "every test passes" (one masked comparison after the other), which is
    // the negation of deep_pixel.cpp's "some test fires" for every value,
    // NaN included: a NaN in d2 comes with one in r2, which fails r2 <= 4.
    alignas(64) double leftR[V], leftI[V], leftOff[V];
    const auto tested = [&]<bool Ends, int N>(const int *vs, int cur, int steps) __attribute__((always_inline)) {
        Real dr[N], di[N], cr[N], ci[N], off[N];
        Mask live[N];
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const int at = vs[c] * V;
            live[c] = Ops::maskOf(&clive[at]);
            dr[c] = Ops::load(&cdr[at]);
            di[c] = Ops::load(&cdi[at]);
            cr[c] = Ops::load(&ccr[at]);
            ci[c] = Ops::load(&cci[at]);
            if constexpr (Ends)
                off[c] = Ops::load(&coff[at]);
        }
        for (int k = 0; k < steps; ++k) {
            const int m = cur + k, m1 = m + 1;
            const Real twiceR = Ops::splat(2.0 * orbit[2 * m]);
            const Real twiceI = Ops::splat(2.0 * orbit[2 * m + 1]);
            const Real nextR = Ops::splat(orbit[2 * m1]);
            const Real nextI = Ops::splat(orbit[2 * m1 + 1]);
            const Real lastStep = Ops::splat(static_cast<double>(limit - m1));
            const bool gated = gate && ((m1 - 1) & kGateMask) == 0;
            const Real gateV = Ops::splat(gated ? gate[m1] : 0.0);
            Mask event[N];
#pragma GCC unroll 8
            for (int c = 0; c < N; ++c) {
                step(twiceR, twiceI, dr[c], di[c], cr[c], ci[c]);
                const Real zr = Ops::add(nextR, dr[c]);
                const Real zi = Ops::add(nextI, di[c]);
                const Real r2 = Ops::add(Ops::mul(zr, zr), Ops::mul(zi, zi));
                const Real d2 = Ops::add(Ops::mul(dr[c], dr[c]), Ops::mul(di[c], di[c]));
                Mask pass = Ops::lessEqualWhere(Ops::lessEqual(r2, four), d2, r2);
                pass = Ops::lessEqualWhere(pass, narrow, d2);
                if constexpr (Ends)
                    pass = Ops::lessWhere(pass, off[c], lastStep);
                if (gated)
                    pass = Ops::lessEqualWhere(pass, gateV, d2);
                event[c] = Ops::andNotMask(live[c], pass);
                if constexpr (Ends) {
                    if (m1 == last)
                        event[c] = live[c];
                }
            }
            // One branch per step for all the vectors.
            Mask anyEvent = event[0];
#pragma GCC unroll 8
            for (int c = 1; c < N; ++c)
                anyEvent = Ops::orMask(anyEvent, event[c]);
            if (!Ops::any(anyEvent)) [[likely]]
                continue;
            for (int c = 0; c < N; ++c) {
                if (!Ops::any(event[c]))
                    continue;
                Ops::store(leftR, dr[c]);
                Ops::store(leftI, di[c]);
                if constexpr (Ends)
                    Ops::store(leftOff, off[c]);
                else
                    Ops::store(leftOff, Ops::load(&coff[vs[c] * V]));
                const unsigned bits = Ops::bits(event[c]);
                const int at = vs[c] * V;
                for (int lane = 0; lane < V; ++lane) {
                    if (!(bits & (1u << lane)))
                        continue;
                    leavers[leaving++] = {cslot[at + lane], m1, static_cast<std::int64_t>(leftOff[lane]) + m1,
                                          leftR[lane], leftI[lane]};
                    clive[at + lane] = 0;
                }
                live[c] = Ops::andNotMask(live[c], event[c]);
            }
        }
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const int at = vs[c] * V;
            Ops::store(&cdr[at], dr[c]);
            Ops::store(&cdi[at], di[c]);
        }
    };
    const auto testedInBlock = [&]<int N>(const int *vs, int cur, int steps) __attribute__((always_inline)) {
        tested.template operator()<false, N>(vs, cur, steps);
    };
    const auto testedAtEnds = [&]<int N>(const int *vs, int cur, int steps) __attribute__((always_inline)) {
        tested.template operator()<true, N>(vs, cur, steps);
    };
    // Runs f on the vectors in vs, G at a time.
    const auto inChains = [&](const auto &f, const int *vs, int n, int cur, int steps)
        __attribute__((always_inline)) {
        int i = 0;
        for (; i + G <= n; i += G)
            f.template operator()<G>(vs + i, cur, steps);
        // The rest in one call: a single vector's steps wait on each other,
        // so two calls for 2 + 1 vectors take about twice as long as one for 3.
        if constexpr (G == 4) {
            if (n - i == 3)
                f.template operator()<3>(vs + i, cur, steps);
            else if (n - i == 2)
                f.template operator()<2>(vs + i, cur, steps);
            else if (n - i == 1)
                f.template operator()<1>(vs + i, cur, steps);
        } else {
            for (; i < n; ++i)
                f.template operator()<1>(vs + i, cur, steps);
        }
    };
    // The lanes of vector v inside the block's bounds, as bits.
    const auto inside = [&](int v, Real up2, Real low2) __attribute__((always_inline)) {
        const Real dr = Ops::load(&cdr[v * V]), di = Ops::load(&cdi[v * V]);
        const Real d2 = Ops::add(Ops::mul(dr, dr), Ops::mul(di, di));
        return Ops::bits(Ops::andMask(Ops::lessEqual(d2, up2), Ops::lessEqual(low2, d2)));
    };
    const auto squares = [](double up, double low, Real &up2V, Real &low2V) {
        double up2 = 0.0, low2 = 0.0;
        StepBounds::squared(up, low, up2, low2);
        up2V = Ops::splat(up2);
        low2V = Ops::splat(low2);
    };

    // A leaver's test at its new m, as runDeepPixel would take it, for the
    // common ways out (an escape, the limit, a rebase followed by plain
    // steps) without the call: 1 where it is counted, -1 where it is ready
    // for a cohort (checked at its m), 0 where runDeepPixel must take it
    // (dz too small for the doubles, or the gate lets it try approximation).
    // The check itself is checkInDoubles, the one-pixel loop's.
    const auto leave = [&](const Leaver &l, DeepPixel &s) __attribute__((always_inline)) {
        double dr = l.dr, di = l.di, d2 = dr * dr + di * di, zr, zi;
        int m = l.m;
        const int c = first + l.slot * columnStep;
        const DeepCheck check =
            checkInDoubles(p.orbitData(), last, limit, static_cast<int>(l.n), m, dr, di, d2, zr, zi);
        if (check == DeepCheck::escaped) {
            counts[c] = static_cast<int>(l.n);
            if (escapes && l.n < limit)
                escapes[c] = {zr, zi};
            return 1;
        }
        if (check == DeepCheck::atLimit) {
            counts[c] = limit;
            return 1;
        }
        if (d2 < 0x1p-800 || (gate && d2 < gate[m]))
            return 0;
        s.dr = dr;
        s.di = di;
        s.m = m;
        s.checked = true;
        return -1;
    };

    // A row's last pixels often run on far past the others, rebasing to
    // m = 0 again and again, and each sweep then carries only a few of them:
    // a lone vector, whose steps wait on each other. Once few pixels are left
    // in the row (in the cohort and waiting), they go to deep_lanes_apart.h's
    // loop, where each lane follows its own m and two vectors step side by
    // side whatever their m. The cohort's pixels are checked at cur.
    std::vector<int> rest;
    const auto handOver = [&](std::size_t joined, int cur) {
        rest.clear();
        for (int i = 0; i < count; ++i) {
            DeepPixel &s = pixel[static_cast<std::size_t>(cslot[i])];
            s.dr = cdr[i];
            s.di = cdi[i];
            s.m = cur;
            s.n = static_cast<int>(coff[i]) + cur;
            s.wide = false;
            s.checked = true;
            rest.push_back(cslot[i]);
        }
        for (std::size_t i = joined; i < pending.size(); ++i)
            rest.push_back(pending[i].second);
        for (const auto &entry : later)
            rest.push_back(entry.second);
        std::size_t taken = 0;
        const auto source = [&](DeepPixel &s) {
            if (taken == rest.size())
                return -1;
            const int slot = rest[taken++];
            s = pixel[static_cast<std::size_t>(slot)];
            return first + slot * columnStep;
        };
        return countDeepLanesApart<Ops>(p, counts, stop, escapes, source);
    };
    // "Few": eight vectors' worth. Measured on the step case: two vectors'
    // worth gain nothing (a sweep's tail is more pixels than that), eight 5 %;
    // more cost the minibrot case, where the apart loop is the slower.
    constexpr std::size_t kApart = static_cast<std::size_t>(8 * V);

    std::vector<int> plainVectors(capacity / V), testedVectors(capacity / V), halfVectors(capacity / V);
    std::vector<unsigned> okBits(capacity / V);
    constexpr unsigned kAll = (1u << V) - 1;
    while (!pending.empty()) {
        const auto byM = [](const std::pair<int, int> &a, const std::pair<int, int> &b) { return a.first < b.first; };
        if (!std::is_sorted(pending.begin(), pending.end(), byM))
            std::sort(pending.begin(), pending.end(), byM);
        std::size_t joined = 0;
        int cur = pending.front().first;
        count = 0;
        maxOffset = 0.0;
        for (;;) {
            if (stop && stop->load(std::memory_order_relaxed))
                return false;
            const bool joining = joined < pending.size() && pending[joined].first == cur;
            if (joining) {
                double most = maxOffset;
                while (joined < pending.size() && pending[joined].first == cur) {
                    join(pending[joined++].second);
                    most = std::max(most, coff[count - 1]);
                }
                maxOffset = most;
            }
            if (count == 0) {
                if (joined == pending.size())
                    break;
                cur = pending[joined].first;
                continue;
            }
            if (static_cast<std::size_t>(count) + (pending.size() - joined) + later.size() <= kApart)
                return handOver(joined, cur);
            if (joining)
                pad();
            // Blocks start one past multiples of K where they can (where
            // pixels start, and where approximation blocks end), so that their
            // bounds are worked out once for all sweeps and rows.
            int steps = K - (cur + K - 1) % K;
            if (joined < pending.size())
                steps = std::min(steps, pending[joined].first - cur);
            steps = std::min(steps, last - cur);
            double up = -1.0, low = 0.0;
            const bool whole = steps == K && cur + K < last && cur + K + maxOffset < limit;
            if (whole)
                bounds->of(cur, up, low);
            Real upV, lowV;
            squares(up, low, upV, lowV);
            const int vectors = (count + V - 1) / V;
            // Lanes outside the bounds move to the back, so that as few
            // vectors as possible take the tests.
            int inBounds = 0;
            if (up >= 0.0) {
                int outside = 0;
                for (int v = 0; v < vectors; ++v) {
                    unsigned bits = inside(v, upV, lowV);
                    if (v == vectors - 1)
                        bits |= kAll & ~((1u << (count - v * V)) - 1); // the copies at the end
                    okBits[v] = bits;
                    outside += V - __builtin_popcount(bits);
                }
                // With every lane inside, the copies at the end are too, and
                // the last vector takes the block without tests like the
                // others (a cohort's tail is often a single vector of a few
                // lanes). Otherwise the last lane after the sorting below is
                // outside, and with it its vector.
                inBounds = outside == 0 ? vectors * V : count - outside;
                // (Sorting the lanes of a single vector gains nothing.)
                if (outside > 0 && vectors > 1) {
                    const auto ok = [&](int lane) { return (okBits[lane / V] >> (lane % V)) & 1u; };
                    int i = 0, j = count - 1;
                    bool swapped = false;
                    for (;;) {
                        while (i < j && ok(i))
                            i += i % V == 0 && okBits[i / V] == kAll ? V : 1;
                        while (i < j && !ok(j))
                            --j;
                        if (i >= j)
                            break;
                        swapEntries(i++, j--);
                        swapped = true;
                    }
                    if (swapped)
                        pad();
                }
            }
            int plainCount = 0, testedCount = 0;
            for (int v = 0; v < vectors; ++v) {
                if ((v + 1) * V <= inBounds)
                    plainVectors[plainCount++] = v;
                else
                    testedVectors[testedCount++] = v;
            }
            inChains(plain, plainVectors.data(), plainCount, cur, steps);
            if (whole) {
                // The vectors outside the block's bounds may still be inside
                // those of its halves.
                for (int half = 0; half < 2; ++half) {
                    const int from = cur + half * (K / 2);
                    double halfUp = -1.0, halfLow = 0.0;
                    bounds->ofHalf(from, halfUp, halfLow);
                    Real halfUpV, halfLowV;
                    squares(halfUp, halfLow, halfUpV, halfLowV);
                    int halfPlain = 0, halfTested = 0;
                    for (int i = 0; i < testedCount; ++i) {
                        const int v = testedVectors[i];
                        const unsigned idle = ~Ops::bits(Ops::maskOf(&clive[v * V])) & kAll;
                        if (halfUp >= 0.0 && (inside(v, halfUpV, halfLowV) | idle) == kAll)
                            plainVectors[halfPlain++] = v;
                        else
                            halfVectors[halfTested++] = v;
                    }
                    inChains(plain, plainVectors.data(), halfPlain, from, K / 2);
                    inChains(testedInBlock, halfVectors.data(), halfTested, from, K / 2);
                }
            } else {
                inChains(testedAtEnds, testedVectors.data(), testedCount, cur, steps);
            }
            cur += steps;
            if (leaving == 0)
                continue;
            compact();
            if (count > 0)
                pad();
            // Each leaver takes its test in the one-pixel loop; one that comes
            // back at or ahead of the cohort joins it in this sweep.
            for (int i = 0; i < leaving; ++i) {
                const Leaver &l = leavers[static_cast<std::size_t>(i)];
                DeepPixel &s = pixel[static_cast<std::size_t>(l.slot)];
                s.dr = l.dr;
                s.di = l.di;
                s.m = l.m;
                s.n = static_cast<int>(l.n);
                s.wide = false;
                s.checked = false;
                if (const int taken = leave(l, s); taken > 0)
                    continue;
                else if (taken == 0 && runDeepPixel(p, s, true)) {
                    const int c = first + l.slot * columnStep;
                    counts[c] = s.count;
                    if (escapes && s.count < p.limit)
                        escapes[c] = {s.escapeR, s.escapeI};
                    continue;
                }
                const std::pair<int, int> entry(s.m, l.slot);
                if (s.m >= cur)
                    pending.insert(std::upper_bound(pending.begin() + static_cast<std::ptrdiff_t>(joined),
                                                    pending.end(), entry, byM),
                                   entry);
                else
                    later.push_back(entry);
            }
            leaving = 0;
        }
        pending.swap(later);
        later.clear();
    }
    return true;
}

} // namespace deep_kernel_detail
