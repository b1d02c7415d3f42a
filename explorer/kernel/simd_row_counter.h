// The row counter behind the SSE2, AVX2 and AVX-512 kernels and, with one-lane
// "vectors", the portable scalar one. Only the kernel files include it, each
// after switching the compiler to its instruction set and with its own Ops (the
// handful of vector operations the counter needs, see row_kernel_sse2.cpp).
//
// A row is counted in two stages:
// 1. Sweep: vectors of adjacent pixels run a few iterations together (at low
//    limits all of them). Most pixels outside the set escape here and their
//    counts are stored directly. The sweep runs segment by segment, only when
//    the next stage needs work.
// 2. Lanes: the pixels still bounded after the sweep ("survivors") are handed
//    to a fixed set of lanes, kVectors vectors of them, run side by side so that
//    the multiplications of one vector hide the latency of the others. Every
//    kGroup iterations the lanes are checked; a finished lane stores its count
//    and takes the next survivor, so no lane idles while others run long.
//
// Exactness. Each lane performs the plain loop's IEEE operations in the plain
// loop's order (2x is computed as x + x, which is the same number; the build
// forbids contraction into fused multiply-adds and reassociation). Before each
// step a lane tests xx + yy <= 4 and stays active only while every test so far
// has passed (a NaN fails, as in the plain loop); its count grows only while it
// is active. So a lane that stopped holds exactly the plain loop's count, even
// though its z keeps changing until the next check. A lane still active after
// maxIterations or more steps passed every test the plain loop makes: its count
// is maxIterations.
//
// Cycle detection. Each lane keeps two earlier points of its orbit: one saved
// at growing intervals (Brent's method, which finds a cycle of any length once
// the interval exceeds it) and the point of the previous check, kGroup steps
// back (which finds the short cycles that most of the set settles on, periods
// dividing kGroup, as soon as the orbit has settled). If z comes back to one of
// them bit for bit, the orbit repeats for ever from there, and every point of
// the cycle has passed the test already: the pixel can never escape, its count
// is maxIterations. Only bitwise equality is used, never a tolerance.
//
// Interior. Most of the set's area is the main cardioid and the period-2 bulb,
// and their points near the boundary are the costliest of all: their orbits
// creep towards an attracting fixed point or 2-cycle whose multiplier is close
// to 1, so they run to the limit (or for thousands of steps until the orbit
// repeats bit for bit). A pixel whose c lies well inside either component,
// multiplier at most kInteriorMultiplier in magnitude, gets maxIterations
// without a single step. That is the plain loop's count: the orbit of 0 is
// attracted to the cycle and stays far from the basin's edge on its way, and
// around the cycle there is a disc that the map contracts by at least
// (1 - |multiplier|) / 2 and maps into itself with a margin near 1e-7, so
// rounding errors of about 1e-16 per step never carry the computed orbit out,
// let alone to |z| > 2. Pixels nearer the boundary, where these margins shrink
// to nothing, are iterated as always. The row kernel tests compare such pixels
// with the plain loop at limits up to 100000.
//
// Extras. The depth colourings need an escaped orbit's last z, and for
// distance and slope its derivative dz/dc; iterating every escaped orbit a
// second time would cost many times the counting. With kCarry above
// Carry::count the lanes hand out each escaped orbit, and with
// Carry::derivative they carry dz/dc too, in escapeExtras's operations and
// order. Where the instruction set stores by a mask (AVX-512), the lanes
// run on past the escape as when counting and store the orbit as it leaves
// kExtrasRadius (see kStoresEscape); elsewhere an escaped lane stops
// changing at its escape (a blend per step). Escaped orbits then go to a
// batch whose remaining steps past the escape and logarithms are made in
// vector lanes, a batch at a time (extras_lanes.h): the same steps from the
// same z, whichever loop made them, so the same bits. Neither changes a
// count: the lanes count exactly as before. Plain counting (Carry::count)
// compiles to the loop without either.
#pragma once

#include <cstdint>
#include <type_traits>

#include "explorer/kernel/escape_extras.h"
#include "explorer/kernel/extras_lanes.h"
#include "explorer/view/linear_map.h"

namespace row_kernel_detail {

enum class Carry {
    count,      // counts only
    lastZ,      // counts and each escaped orbit's last z (smooth values)
    derivative, // and dz/dc (distance and slope)
};

template <class Ops, int kVectors, int kGroup, int kSweep, Carry kCarry = Carry::count>
class RowCounter {
    using Real = typename Ops::Real;
    using Mask = typename Ops::Mask;
    using Count = typename Ops::Count;
    static constexpr int kLanes = Ops::lanes;
    static constexpr int kSlots = kVectors * kLanes;
    // Columns swept at a time, whole sweeps of all lanes: bounds the survivor
    // buffer, so the counter lives on the stack whatever the width.
    static constexpr int kSegment = 256 / kSlots * kSlots;
    static constexpr unsigned kAllLanes = (1u << kLanes) - 1;
    // First interval between saved points; it grows by half after each
    // renewal (slower than Brent's doubling: the saved point stays closer
    // behind, so a settled orbit is caught sooner).
    static constexpr std::int64_t kFirstCheckInterval = kGroup;

    // Up to this limit the sweep runs to the limit itself: with few iterations
    // per pixel, handing survivors to lanes would cost more than the lanes
    // idling in a sweep, and no orbit settles on a cycle that early anyway.
    static constexpr int kSweepToLimit = 256;

    static_assert(kSweep % 4 == 0, "the sweep checks every four steps");

    // The bound on the multiplier of the attracting cycle, see "Interior".
    static constexpr double kInteriorMultiplier = 0.999;
    // No point of either component has |Im c| above 3 sqrt(3) / 8 = 0.6495...
    static constexpr double kInteriorRowBound = 0.65 * 0.65;

public:
    // Requires width > 0 and maxIterations > 0.
    RowCounter(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts)
        : xMap_(xMap), ci_(ci), width_(width), maxIterations_(maxIterations), counts_(counts),
          sweepSteps_(maxIterations <= kSweepToLimit ? (maxIterations + 3) / 4 * 4 : kSweep),
          rowMeetsInterior_(ci * ci <= kInteriorRowBound) {}

    // With the extras of every column written into extras (which must want
    // some, and outlive the counter).
    RowCounter(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts, const ExtrasRow &extras)
        : RowCounter(xMap, ci, width, maxIterations, counts) {
        static_assert(kCarry != Carry::count, "counting alone hands out no extras");
        extras_ = &extras;
        pixel_ = xMap.factor < 0.0 ? -xMap.factor : xMap.factor;
    }

    void run() {
        for (int slot = 0; slot < kSlots; ++slot)
            fillSlot(slot);
        while (anyLive()) {
            if (survivorsExhausted())
                compact();
            runGroupWith<kVectors>(vectorsInUse_);
        }
        flushExtras();
    }

private:
    // How an escaped lane's orbit reaches the extras. Where Ops can store
    // the lanes of a vector by a mask, the lanes run on past the escape
    // exactly as when counting only, and a step (every second one, see
    // kStoreEvery) stores the new z (with dz/dc and the number of steps it
    // took) in every lane whose last z was within kExtrasRadius, a store
    // that is no part of the chain from one z to the next. So at its check
    // an escaped lane has stored the first z beyond kExtrasRadius, which is
    // where the batch's steps past the escape would have stopped, or the z
    // one step before it, or the last z it reached: the batch has few or no
    // steps left to make. (An orbit never comes back inside the radius once
    // beyond it, and overflows to infinity and NaN only later, so the stores
    // need no mask of their own that would be carried from step to step.)
    // Without such a store a blend per step holds an escaped lane at its
    // escape instead, which makes every step wait for its test.
    static constexpr bool kStoresEscape =
        kCarry != Carry::count &&
        requires(double *p, std::int64_t *q, Mask m, Real v, Count c, int &memory) {
            Ops::within(v, v);
            Ops::storeActive(p, m, v);
            Ops::storeActiveCount(q, m, c);
            Ops::storedActive(memory);
        };
    // The stores of kStoresEscape are made in every second step only (and
    // in the sweep's first), each loop ending on one that stores: half the
    // stores, for a step more in the batch for about half the orbits (the
    // same steps, so the same bits). The batch must still start each orbit
    // at or after its escape, since it counts the steps past the escape:
    // an orbit stores in the step that takes it beyond kExtrasRadius or in
    // the one before, which is its escape or later. Only a c beyond the
    // radius less 4 goes from |z| <= 2 to beyond the radius in one step, and
    // that one is the first step, which stores.
    static constexpr int kStoreEvery = 2;
    static constexpr bool kHoldsEscape = kCarry != Carry::count && !kStoresEscape;

    // Where a vector's lanes store their z, dz/dc and steps (kStoresEscape),
    // slot by slot from `base`.
    struct EscapeStore {
        double *x = nullptr, *y = nullptr, *dr = nullptr, *di = nullptr;
        std::int64_t *steps = nullptr;
        EscapeStore at(int base) const {
            if constexpr (kStoresEscape)
                return {x + base, y + base, dr + base, di + base, steps + base};
            else
                return {};
        }
    };
    // Each slot's stored z and dz/dc (dz/dc is not written under
    // Carry::lastZ), and the steps the loop had made to reach them. Each
    // loop keeps its own on the stack: stores into the counter's members
    // would keep the compiler from holding the loop's vectors in registers.
    struct EscapeArrays {
        alignas(64) double x[kSlots];
        alignas(64) double y[kSlots];
        alignas(64) double dr[kSlots];
        alignas(64) double di[kSlots];
        alignas(64) std::int64_t steps[kSlots];
    };
    struct NoEscapes {};
    using EscapeState = std::conditional_t<kStoresEscape, EscapeArrays, NoEscapes>;
    template <class Arrays>
    static EscapeStore escapeStore(Arrays &arrays) {
        if constexpr (kStoresEscape)
            return {arrays.x, arrays.y, arrays.dr, arrays.di, arrays.steps};
        else
            return {};
    }

    // One step of the plain loop for every lane of a vector; see "Extras"
    // for what kCarry adds (dr and di are untouched under Carry::count).
    // With extras an escaped lane's z (and dz/dc) of its count is kept until
    // its check (see kStoresEscape); the batch of escaped orbits makes the
    // steps past the escape for whole vectors at once, which is cheaper than
    // carrying a second mask and count here.
    [[gnu::always_inline]] static inline void step(Real &x, Real &y, Real &xx, Real &yy, Real &dr, Real &di,
                                                   Mask &active, Count &count, Real cr, Real ci, Real four,
                                                   Count one, const EscapeStore &escape, Count stepsAfter,
                                                   bool store) {
        const Real r2 = Ops::add(xx, yy);
        active = Ops::stillBounded(active, r2, four);
        count = Ops::countActive(count, active, one);
        if constexpr (kCarry == Carry::derivative) {
            // 2 (z dz) + 1 from the z before this step; doubling by t + t
            // gives the same number as 2.0 * t.
            const Real re = Ops::sub(Ops::mul(x, dr), Ops::mul(y, di));
            const Real im = Ops::add(Ops::mul(x, di), Ops::mul(y, dr));
            const Real nextDr = Ops::add(Ops::add(re, re), Ops::splat(1.0));
            const Real nextDi = Ops::add(im, im);
            if constexpr (kHoldsEscape) {
                dr = Ops::blend(active, nextDr, dr);
                di = Ops::blend(active, nextDi, di);
            } else {
                dr = nextDr;
                di = nextDi;
            }
        }
        Real nextX = Ops::add(Ops::sub(xx, yy), cr);
        Real nextY = Ops::add(Ops::mul(Ops::add(x, x), y), ci);
        if constexpr (kHoldsEscape) {
            x = Ops::blend(active, nextX, x);
            y = Ops::blend(active, nextY, y);
        } else {
            x = nextX;
            y = nextY;
        }
        xx = Ops::mul(x, x);
        yy = Ops::mul(y, y);
        if constexpr (kStoresEscape) {
            if (!store)
                return;
            // The new z while the last was inside kExtrasRadius; see
            // kStoresEscape.
            const Mask near = Ops::within(r2, Ops::splat(kExtrasRadius * kExtrasRadius));
            Ops::storeActive(escape.x, near, x);
            Ops::storeActive(escape.y, near, y);
            Ops::storeActiveCount(escape.steps, near, stepsAfter);
            if constexpr (kCarry == Carry::derivative) {
                Ops::storeActive(escape.dr, near, dr);
                Ops::storeActive(escape.di, near, di);
            }
        }
    }

    // Hands a finished column's orbit, stopped at its escape, to the extras
    // (nothing when counting only): escaped orbits wait in a batch whose
    // extras are finished in vector lanes when it is full, and at the end of
    // the row.
    // The orbit stands at z, dz/dc after stepsMade steps (its count unless
    // it ran on past the escape).
    void storeColumnExtras(int column, std::int64_t count, double x, double y, double dr, double di,
                           std::int64_t stepsMade) {
        if constexpr (kCarry != Carry::count) {
            if (count >= maxIterations_ || count <= 0) {
                setInteriorExtras(*extras_, column, maxIterations_);
                return;
            }
            // A swept vector may have filled the batch to the brim.
            if (escaped_.full())
                flushExtras();
            escaped_.add(column, static_cast<int>(count), static_cast<int>(stepsMade), x, y, dr, di, mapColumn(column),
                         ci_);
        }
    }

    // setInteriorExtras for the lanes of bits from column base.
    void setInteriorLanes(unsigned bits, int base) const {
        const ExtrasRow &out = *extras_;
        const float limit = static_cast<float>(maxIterations_);
        for (; bits != 0; bits &= bits - 1) {
            const int column = base + lowestLane(bits);
            if (out.smooth)
                out.smooth[column] = limit;
            if (out.distance)
                out.distance[column] = 0.0f;
            if (out.slope)
                out.slope[column] = 0.0f;
        }
    }

    // The swept vector's escaped lanes (bits of `lanes`, which stand at z,
    // dz/dc after `made` steps, `count` at their escape) go to the batch of
    // escaped orbits together: most pixels escape in the sweep, and this
    // costs a few (compressing) vector stores instead of a call per pixel.
    void handOverSwept(unsigned lanes, int base, Real x, Real y, Real dr, Real di, Real cr, Count count,
                       Count made) {
        if constexpr (kCarry != Carry::count) {
            if (!escaped_.roomFor(kLanes))
                flushExtras();
            const int at = escaped_.size;
            if constexpr (requires { Ops::compressStore(escaped_.zr, 0u, x); }) {
                // Orbits that ran on further than the batch's steps would
                // have gone are the batch's add's business, one by one.
                const Count furthest = Ops::addCounts(count, Ops::splatCount(kExtrasMaxSteps));
                if ((Ops::atLeast(furthest, made) & lanes) == lanes) {
                    const Real columns = Ops::add(Ops::splat(static_cast<double>(base)), Ops::iota());
                    Ops::compressStore(escaped_.zr + at, lanes, x);
                    Ops::compressStore(escaped_.zi + at, lanes, y);
                    if constexpr (kCarry == Carry::derivative) {
                        Ops::compressStore(escaped_.dr + at, lanes, dr);
                        Ops::compressStore(escaped_.di + at, lanes, di);
                    }
                    Ops::compressStore(escaped_.cr + at, lanes, cr);
                    Ops::compressStore(escaped_.column + at, lanes, columns);
                    // Whole vectors from at, room for them checked above.
                    Ops::store(escaped_.ci + at, Ops::splat(ci_));
                    Ops::compressStoreCount(escaped_.past + at, lanes, Ops::subCounts(made, count));
                    Ops::compressStoreCount(escaped_.steps + at, lanes, made);
                    escaped_.size = at + __builtin_popcount(lanes);
                    return;
                }
            }
            double xs[kLanes], ys[kLanes], drs[kLanes], dis[kLanes], crs[kLanes];
            std::int64_t counts[kLanes], steps[kLanes];
            Ops::store(xs, x);
            Ops::store(ys, y);
            Ops::store(drs, dr);
            Ops::store(dis, di);
            Ops::store(crs, cr);
            Ops::storeCount(counts, count);
            Ops::storeCount(steps, made);
            for (unsigned bits = lanes; bits != 0; bits &= bits - 1) {
                const int lane = lowestLane(bits);
                escaped_.add(base + lane, static_cast<int>(counts[lane]), static_cast<int>(steps[lane]), xs[lane],
                             ys[lane], drs[lane], dis[lane], crs[lane], ci_);
            }
        }
    }

    void flushExtras() {
        if constexpr (kCarry != Carry::count) {
            constexpr int kWidth = kLanes >= 2 ? kLanes : 2; // SSE2 registers at least
            extras_lanes::flushOrbits<kWidth, typename Ops::template ExtrasLanes<kWidth>>(escaped_, *extras_,
                                                                                       pixel_);
        }
    }

    double mapColumn(int column) const { return xMap_.map(static_cast<double>(column)); }

    // The lanes whose c lies well inside the main cardioid or the period-2
    // bulb (see "Interior"). The tests are made with a margin of 1e-3 on the
    // multiplier, far above their own rounding errors.
    static unsigned wellInside(Real cr, Real ci) {
        const Mask all = Ops::maskFromBits(kAllLanes);
        const Real one = Ops::splat(1.0);
        const Real ci2 = Ops::mul(ci, ci);
        // Period-2 bulb: the 2-cycle's multiplier is 4 (c + 1).
        const Real re = Ops::add(cr, one);
        const Real bulb = Ops::add(Ops::mul(re, re), ci2);
        const double bulbRadius = kInteriorMultiplier / 4.0;
        unsigned inside = Ops::bits(Ops::stillBounded(all, bulb, Ops::splat(bulbRadius * bulbRadius)));
        // Main cardioid: c = m/2 - m^2/4 for the fixed point's multiplier
        // m = 1 - sqrt(w) with w = 1 - 4c, so |m|^2 = 1 + |w| - 2 Re sqrt(w).
        const Real wr = Ops::sub(one, Ops::mul(Ops::splat(4.0), cr));
        const Real absW = Ops::sqrt(Ops::add(Ops::mul(wr, wr), Ops::mul(Ops::splat(16.0), ci2)));
        const Real rootRe = Ops::sqrt(Ops::mul(Ops::add(absW, wr), Ops::splat(0.5)));
        const Real multiplier2 = Ops::sub(Ops::add(one, absW), Ops::add(rootRe, rootRe));
        inside |= Ops::bits(Ops::stillBounded(all, multiplier2,
                                              Ops::splat(kInteriorMultiplier * kInteriorMultiplier)));
        return inside;
    }

    bool anyLive() const {
        unsigned live = 0;
        for (int v = 0; v < kVectors; ++v)
            live |= live_[v];
        return live != 0;
    }

    // Runs a group on the first `vectors` vectors (the others are idle).
    template <int kUsed>
    void runGroupWith(int vectors) {
        if constexpr (kUsed > 1) {
            if (vectors < kUsed)
                return runGroupWith<kUsed - 1>(vectors);
        }
        runGroup<kUsed>();
    }

    // kGroup steps of every lane of the first kUsed vectors, then the check of
    // each lane.
    template <int kUsed>
    void runGroup() {
        const Real four = Ops::splat(4.0);
        const Real ci = Ops::splat(ci_);
        const Count one = Ops::splatCount(1);
        Real x[kUsed], y[kUsed], xx[kUsed], yy[kUsed], cr[kUsed], dr[kUsed], di[kUsed];
        Mask active[kUsed];
        Count count[kUsed];
#pragma GCC unroll 8
        for (int v = 0; v < kUsed; ++v) {
            const int base = v * kLanes;
            if constexpr (kCarry == Carry::derivative) {
                dr[v] = Ops::load(dr_ + base);
                di[v] = Ops::load(di_ + base);
            }
            x[v] = Ops::load(x_ + base);
            y[v] = Ops::load(y_ + base);
            xx[v] = Ops::load(xx_ + base);
            yy[v] = Ops::load(yy_ + base);
            cr[v] = Ops::load(cr_ + base);
            active[v] = Ops::maskFromBits(active_[v]);
            count[v] = Ops::loadCount(count_ + base);
        }
        EscapeState escapes;
        const EscapeStore escape = escapeStore(escapes);
        if constexpr (kStoresEscape) {
            // The group's last step stores; see kStoreEvery.
            static_assert(kGroup % kStoreEvery == 0);
            for (int g = 0; g < kGroup; g += kStoreEvery) {
#pragma GCC unroll 4
                for (int s = 0; s < kStoreEvery; ++s) {
#pragma GCC unroll 8
                    for (int v = 0; v < kUsed; ++v)
                        step(x[v], y[v], xx[v], yy[v], dr[v], di[v], active[v], count[v], cr[v], ci, four, one,
                             escape.at(v * kLanes), Ops::splatCount(g + s + 1), s == kStoreEvery - 1);
                }
            }
        } else {
            for (int g = 0; g < kGroup; ++g) {
#pragma GCC unroll 8
                for (int v = 0; v < kUsed; ++v)
                    step(x[v], y[v], xx[v], yy[v], dr[v], di[v], active[v], count[v], cr[v], ci, four, one,
                         escape.at(v * kLanes), Ops::splatCount(g + 1), false);
            }
        }
        if constexpr (kStoresEscape)
            Ops::storedActive(escapes);
        const Count limit = Ops::splatCount(maxIterations_);
        const Count groupLength = Ops::splatCount(kGroup);
        for (int v = 0; v < kUsed; ++v) {
            const int base = v * kLanes;
            // A lane is still active if it was counted in every step of the
            // group. Reading this from the counts rather than from the masks
            // keeps the masks local to the loop, which lets the compiler hold
            // them in mask registers.
            const Count start = Ops::loadCount(count_ + base);
            const unsigned act = Ops::atLeast(count[v], Ops::addCounts(start, groupLength)) & live_[v];
            const unsigned cycled =
                (Ops::sameBits(x[v], Ops::load(savedX_ + base)) & Ops::sameBits(y[v], Ops::load(savedY_ + base))) |
                (Ops::sameBits(x[v], Ops::load(lastX_ + base)) & Ops::sameBits(y[v], Ops::load(lastY_ + base)));
            const unsigned done = (~act | Ops::atLeast(count[v], limit) | cycled) & live_[v];
            const Count nextCheck = Ops::loadCount(nextCheck_ + base);
            const unsigned due = Ops::atLeast(count[v], nextCheck) & act & ~done;
            Ops::store(x_ + base, x[v]);
            Ops::store(y_ + base, y[v]);
            Ops::store(lastX_ + base, x[v]);
            Ops::store(lastY_ + base, y[v]);
            Ops::store(xx_ + base, xx[v]);
            Ops::store(yy_ + base, yy[v]);
            if constexpr (kCarry == Carry::derivative) {
                Ops::store(dr_ + base, dr[v]);
                Ops::store(di_ + base, di[v]);
            }
            Ops::storeCount(count_ + base, count[v]);
            active_[v] = act;
            if (due != 0) {
                // Save the current point and lengthen the interval.
                Ops::store(savedX_ + base, Ops::select(due, x[v], Ops::load(savedX_ + base)));
                Ops::store(savedY_ + base, Ops::select(due, y[v], Ops::load(savedY_ + base)));
                const Count interval = Ops::loadCount(interval_ + base);
                const Count longer = Ops::addCounts(interval, Ops::halfCounts(interval));
                Ops::storeCount(interval_ + base, Ops::selectCount(due, longer, interval));
                Ops::storeCount(nextCheck_ + base,
                                Ops::selectCount(due, Ops::addCounts(count[v], longer), nextCheck));
            }
            if constexpr (kStoresEscape) {
                // Steps in all, from the group's.
                if (done != 0)
                    Ops::storeCount(escapes.steps + base, Ops::addCounts(Ops::loadCount(escapes.steps + base), start));
            }
            for (unsigned bits = done; bits != 0; bits &= bits - 1) {
                const int slot = base + lowestLane(bits);
                finishSlot(slot, (act >> (slot - base)) & 1u, escapes);
                fillSlot(slot);
            }
        }
    }

    static int lowestLane(unsigned bits) { return __builtin_ctz(bits); }

    bool survivorsExhausted() const { return survivorNext_ == survivorEnd_ && nextSegment_ >= width_; }

    // At the end of the row lanes fall idle one after another. Fewer vectors
    // hold the remaining pixels just as well and cost fewer instructions per
    // step (down to one vector, whose steps are then bound by the latency of
    // the multiplications rather than their number), so the live lanes are
    // moved to the front whenever a vector can be saved.
    void compact() {
        int live = 0;
        for (int v = 0; v < vectorsInUse_; ++v)
            live += __builtin_popcount(live_[v]);
        const int needed = (live + kLanes - 1) / kLanes;
        if (needed >= vectorsInUse_)
            return;
        int to = 0;
        for (int from = 0; from < vectorsInUse_ * kLanes; ++from) {
            const unsigned bit = 1u << (from % kLanes);
            if (!(live_[from / kLanes] & bit))
                continue;
            if (from != to)
                moveSlot(from, to);
            ++to;
        }
        for (int v = 0; v < kVectors; ++v)
            live_[v] = active_[v] = 0;
        for (int slot = 0; slot < to; ++slot) {
            live_[slot / kLanes] |= 1u << (slot % kLanes);
            active_[slot / kLanes] |= 1u << (slot % kLanes);
        }
        for (int slot = to; slot < kSlots; ++slot)
            makeIdle(slot);
        vectorsInUse_ = needed;
    }

    void moveSlot(int from, int to) {
        x_[to] = x_[from];
        y_[to] = y_[from];
        xx_[to] = xx_[from];
        yy_[to] = yy_[from];
        cr_[to] = cr_[from];
        savedX_[to] = savedX_[from];
        savedY_[to] = savedY_[from];
        lastX_[to] = lastX_[from];
        lastY_[to] = lastY_[from];
        if constexpr (kCarry != Carry::count) {
            dr_[to] = dr_[from];
            di_[to] = di_[from];
        }
        count_[to] = count_[from];
        nextCheck_[to] = nextCheck_[from];
        interval_[to] = interval_[from];
        column_[to] = column_[from];
    }

    // A zero orbit at c = 0, which stays zero and costs nothing; the lane bits
    // are the caller's business.
    void makeIdle(int slot) {
        x_[slot] = y_[slot] = xx_[slot] = yy_[slot] = cr_[slot] = 0.0;
        if constexpr (kCarry != Carry::count) {
            dr_[slot] = di_[slot] = 0.0;
        }
        savedX_[slot] = savedY_[slot] = lastX_[slot] = lastY_[slot] = 0.0;
        count_[slot] = 0;
        nextCheck_[slot] = 0;
    }

    // A lane still active at its check either cycled or used up the limit.
    // An escaped lane's z (and dz/dc) are in escapes (kStoresEscape).
    void finishSlot(int slot, bool stillActive, const EscapeState &escapes) {
        const std::int64_t count = count_[slot];
        const int result = stillActive || count >= maxIterations_ ? maxIterations_ : static_cast<int>(count);
        counts_[column_[slot]] = result;
        if constexpr (kStoresEscape) {
            // Only escaped lanes have stored anything that is read.
            if (result >= maxIterations_) {
                setInteriorExtras(*extras_, column_[slot], maxIterations_);
                return;
            }
            const bool derivative = kCarry == Carry::derivative;
            storeColumnExtras(column_[slot], result, escapes.x[slot], escapes.y[slot],
                              derivative ? escapes.dr[slot] : 0.0, derivative ? escapes.di[slot] : 0.0,
                              escapes.steps[slot]);
        } else if constexpr (kCarry != Carry::count)
            storeColumnExtras(column_[slot], result, x_[slot], y_[slot], dr_[slot], di_[slot], result);
    }

    // Loads the next survivor into the slot, or makes it idle when the row has
    // none left.
    bool fillSlot(int slot) {
        const int v = slot / kLanes;
        const unsigned bit = 1u << (slot % kLanes);
        if (!nextSurvivor()) {
            makeIdle(slot);
            live_[v] &= ~bit;
            active_[v] &= ~bit;
            return false;
        }
        const int index = survivorNext_++;
        const double x = survivorX_[index];
        const double y = survivorY_[index];
        column_[slot] = survivorColumn_[index];
        x_[slot] = x;
        y_[slot] = y;
        // The same products the vector loop formed after the last sweep step.
        xx_[slot] = x * x;
        yy_[slot] = y * y;
        if constexpr (kCarry != Carry::count) {
            dr_[slot] = survivorDr_[index];
            di_[slot] = survivorDi_[index];
        }
        cr_[slot] = mapColumn(survivorColumn_[index]);
        count_[slot] = survivorCount_[index];
        savedX_[slot] = lastX_[slot] = x;
        savedY_[slot] = lastY_[slot] = y;
        interval_[slot] = kFirstCheckInterval;
        nextCheck_[slot] = survivorCount_[index] + kFirstCheckInterval;
        live_[v] |= bit;
        active_[v] |= bit;
        return true;
    }

    bool nextSurvivor() {
        while (survivorNext_ == survivorEnd_) {
            if (nextSegment_ >= width_)
                return false;
            const int end = width_ - nextSegment_ > kSegment ? nextSegment_ + kSegment : width_;
            sweep(nextSegment_, end);
            nextSegment_ = end;
        }
        return true;
    }

    // Runs columns begin..end-1 for up to sweepSteps_ steps (fewer if every lane
    // has escaped), stores the counts of the pixels that are finished and collects
    // the others as survivors.
    void sweep(int begin, int end) {
        survivorNext_ = survivorEnd_ = 0;
        const Real four = Ops::splat(4.0);
        const Real ci = Ops::splat(ci_);
        const Count one = Ops::splatCount(1);
        const Real srcMin = Ops::splat(xMap_.srcMin);
        const Real factor = Ops::splat(xMap_.factor);
        const Real dstMin = Ops::splat(xMap_.dstMin);
        EscapeState escapes{}; // whole vectors of it are handed over
        if constexpr (kStoresEscape)
            Ops::storedActive(escapes); // the zeros written before the lanes' stores
        const EscapeStore escape = escapeStore(escapes);
        for (int first = begin; first < end; first += kSlots) {
            Real x[kVectors], y[kVectors], xx[kVectors], yy[kVectors], cr[kVectors], dr[kVectors], di[kVectors];
            Mask active[kVectors];
            Count count[kVectors];
            unsigned interior[kVectors];
            unsigned toIterate = 0;
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) {
                const int base = first + v * kLanes;
                // xMap of each column, in LinearMap::map's order.
                const Real columns = Ops::add(Ops::splat(static_cast<double>(base)), Ops::iota());
                cr[v] = Ops::add(Ops::mul(Ops::sub(columns, srcMin), factor), dstMin);
                const unsigned inRange = lanesBefore(end - base);
                interior[v] = rowMeetsInterior_ ? wellInside(cr[v], ci) & inRange : 0u;
                active[v] = Ops::maskFromBits(inRange & ~interior[v]);
                toIterate |= inRange & ~interior[v];
                x[v] = y[v] = xx[v] = yy[v] = dr[v] = di[v] = Ops::splat(0.0);
                count[v] = Ops::splatCount(0);
            }
            // As in runGroup, the lanes still active are those counted in every
            // step so far.
            int swept = 0;
            while (toIterate != 0 && swept < sweepSteps_) {
                for (int s = 0; s < 4; ++s) {
                    // See kStoreEvery.
                    const bool store = s % kStoreEvery == kStoreEvery - 1 || swept + s == 0;
#pragma GCC unroll 8
                    for (int v = 0; v < kVectors; ++v)
                        step(x[v], y[v], xx[v], yy[v], dr[v], di[v], active[v], count[v], cr[v], ci, four, one,
                             escape.at(v * kLanes), Ops::splatCount(swept + s + 1), store);
                }
                swept += 4;
                const Count all = Ops::splatCount(swept);
                unsigned any = 0;
                for (int v = 0; v < kVectors; ++v)
                    any |= Ops::atLeast(count[v], all);
                if (any == 0)
                    break;
            }
            if constexpr (kStoresEscape)
                Ops::storedActive(escapes);
            // Finished lanes store their counts directly; the others are
            // collected in column order.
            const Count all = Ops::splatCount(swept);
            const Count limit = Ops::splatCount(maxIterations_);
            for (int v = 0; v < kVectors; ++v) {
                const int base = first + v * kLanes;
                const unsigned inRange = lanesBefore(end - base);
                if (inRange == 0)
                    break; // this vector and the following ones lie past the segment
                const unsigned bounded = Ops::atLeast(count[v], all) & ~interior[v];
                const unsigned reachedLimit = Ops::atLeast(count[v], limit);
                const unsigned finished = (~bounded | reachedLimit) & inRange;
                const Count finalCount = Ops::selectCount(interior[v], limit, Ops::minCount(count[v], limit));
                Ops::storeCounts(counts_ + base, finished, finalCount);
                const unsigned survivors = bounded & ~reachedLimit & inRange;
                if constexpr (kCarry != Carry::count) {
                    const unsigned escaped = finished & ~Ops::atLeast(finalCount, limit);
                    if (const unsigned inside = finished & ~escaped)
                        setInteriorLanes(inside, base);
                    if (escaped != 0) {
                        if constexpr (kStoresEscape) {
                            const int at = v * kLanes;
                            handOverSwept(escaped, base, Ops::load(escapes.x + at), Ops::load(escapes.y + at),
                                          Ops::load(escapes.dr + at), Ops::load(escapes.di + at), cr[v],
                                          finalCount, Ops::loadCount(escapes.steps + at));
                        } else {
                            handOverSwept(escaped, base, x[v], y[v], dr[v], di[v], cr[v], finalCount, finalCount);
                        }
                    }
                }
                if (survivors == 0)
                    continue;
                double sweptX[kLanes], sweptY[kLanes], sweptDr[kLanes] = {}, sweptDi[kLanes] = {};
                std::int64_t sweptCount[kLanes];
                Ops::store(sweptX, x[v]);
                Ops::store(sweptY, y[v]);
                if constexpr (kCarry == Carry::derivative) {
                    Ops::store(sweptDr, dr[v]);
                    Ops::store(sweptDi, di[v]);
                }
                Ops::storeCount(sweptCount, count[v]);
                for (unsigned bits = survivors; bits != 0; bits &= bits - 1) {
                    const int lane = lowestLane(bits);
                    survivorColumn_[survivorEnd_] = base + lane;
                    survivorX_[survivorEnd_] = sweptX[lane];
                    survivorY_[survivorEnd_] = sweptY[lane];
                    if constexpr (kCarry != Carry::count) {
                        survivorDr_[survivorEnd_] = sweptDr[lane];
                        survivorDi_[survivorEnd_] = sweptDi[lane];
                    }
                    survivorCount_[survivorEnd_] = sweptCount[lane];
                    ++survivorEnd_;
                }
            }
        }
    }

    // Lane bits of the first n lanes of a vector (none for n <= 0).
    static unsigned lanesBefore(int n) { return n >= kLanes ? kAllLanes : n > 0 ? (1u << n) - 1 : 0u; }

    const LinearMap xMap_;
    const double ci_;
    const int width_;
    const int maxIterations_;
    int *const counts_;
    const ExtrasRow *extras_ = nullptr; // set unless kCarry is Carry::count
    struct NoOrbits {};
    using Escaped = extras_lanes::EscapedOrbits<64>;
    // Escaped orbits waiting for their extras (none when counting only).
    [[no_unique_address]] std::conditional_t<kCarry == Carry::count, NoOrbits, Escaped> escaped_;
    double pixel_ = 0.0;                // |xMap.factor|, the distance's unit
    const int sweepSteps_; // a multiple of 4
    const bool rowMeetsInterior_; // the row crosses the cardioid or the bulb

    // Lane state, slot = vector * kLanes + lane.
    alignas(64) double x_[kSlots];
    alignas(64) double y_[kSlots];
    alignas(64) double xx_[kSlots];
    alignas(64) double yy_[kSlots];
    alignas(64) double cr_[kSlots];
    alignas(64) double savedX_[kSlots];
    alignas(64) double savedY_[kSlots];
    alignas(64) double lastX_[kSlots]; // z at the previous check
    alignas(64) double lastY_[kSlots];
    alignas(64) double dr_[kSlots]; // dz/dc, carried for Carry::derivative (0 for lastZ, unused for count)
    alignas(64) double di_[kSlots];
    alignas(64) std::int64_t count_[kSlots];
    alignas(64) std::int64_t nextCheck_[kSlots];
    alignas(64) std::int64_t interval_[kSlots];
    int column_[kSlots];
    unsigned live_[kVectors] = {};   // lanes holding a pixel
    unsigned active_[kVectors] = {}; // lanes whose every test passed so far
    int vectorsInUse_ = kVectors;    // vectors that may hold live lanes

    // Survivors of the last sweep, taken from survivorNext_ up to survivorEnd_.
    int survivorColumn_[kSegment];
    double survivorX_[kSegment];
    double survivorY_[kSegment];
    double survivorDr_[kSegment];
    double survivorDi_[kSegment];
    std::int64_t survivorCount_[kSegment];
    int survivorNext_ = 0;
    int survivorEnd_ = 0;
    int nextSegment_ = 0;
};

} // namespace row_kernel_detail
