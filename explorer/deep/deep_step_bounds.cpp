// The block bounds of the deep kernel's vector loop (see the header).
#include "explorer/deep/deep_step_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "explorer/deep/bla_table.h"

namespace {

// The widening per step: far above the doubles' rounding, far below
// anything that matters for how often the bounds hold.
constexpr double kUp = 1.0 + 0x1p-30;
constexpr double kDown = 1.0 - 0x1p-30;
// |dz| below this leaves the doubles (|dz|^2 < 2^-800).
constexpr double kNarrow = 0x1p-400;

} // namespace

StepBounds::StepBounds(const double *orbit, int last, const double *gate, double dcBound,
                       std::shared_ptr<const void> keep, std::shared_ptr<const void> keepGate)
    : orbit_(orbit), last_(last), gate_(gate), dcBound_(dcBound), keep_(std::move(keep)),
      keepGate_(std::move(keepGate)), blocks_(static_cast<std::size_t>(last / kStepBlock + 1)),
      up_(new std::atomic<double>[3 * blocks_]), low_(new std::atomic<double>[3 * blocks_]),
      ready_(new std::atomic<bool>[3 * blocks_]) {
    for (std::size_t i = 0; i < 3 * blocks_; ++i)
        ready_[i].store(false, std::memory_order_relaxed);
}

void StepBounds::work(std::size_t block) const {
    double up = -1.0, low = 0.0;
    if (block < blocks_)
        find(static_cast<int>(block) * kStepBlock + 1, kStepBlock, up, low);
    else
        find(static_cast<int>(block - blocks_) * (kStepBlock / 2) + 1, kStepBlock / 2, up, low);
    up_[block].store(up, std::memory_order_relaxed);
    low_[block].store(low, std::memory_order_relaxed);
    ready_[block].store(true, std::memory_order_release);
}

void StepBounds::find(int m, int K, double &up, double &low) const {
    const double c = dcBound_ * kUp;
    // hi and lo bound |Z| at m + j; most is the largest |dz| allowed there.
    double hi[kStepBlock + 1], lo[kStepBlock + 1], most[kStepBlock + 1];
    for (int j = 0; j <= K; ++j) {
        const double zr = orbit_[2 * (m + j)], zi = orbit_[2 * (m + j) + 1];
        const double a = std::sqrt(zr * zr + zi * zi);
        hi[j] = a * kUp;
        lo[j] = a * kDown;
        most[j] = std::min(0.5 * lo[j], 2.0 * kDown - hi[j]) * kDown;
        if (!(most[j] > 0.0))
            return;
    }
    // Backwards, the largest |dz| at j that keeps every later step inside:
    // |dz'| <= (|dz|(2|Z| + |dz|) + |dc|) kUp.
    double allowed[kStepBlock + 1];
    allowed[K] = most[K];
    for (int j = K - 1; j >= 0; --j) {
        const double room = allowed[j + 1] * kDown - c;
        if (!(room > 0.0))
            return;
        // The largest u with u(2 hi + u) <= room, in a form without cancellation.
        allowed[j] = std::min(most[j], room / (hi[j] + std::sqrt(hi[j] * hi[j] + room)) * kDown);
    }
    // Backwards again, the smallest |dz| at j that keeps every later one above
    // the floor: |dz'| >= (|dz|(2|Z| - allowed) - |dc|) kDown.
    const auto floorAt = [&](int j) {
        double f = kNarrow * kUp;
        if (gate_ && ((m + j - 1) & ((1 << kBlaDoubleLevel) - 1)) == 0)
            f = std::max(f, std::sqrt(gate_[m + j]) * kUp);
        return f;
    };
    double need = floorAt(K);
    for (int j = K - 1; j >= 0; --j) {
        const double gain = 2.0 * lo[j] - allowed[j];
        if (!(gain > 0.0) || !(need < std::numeric_limits<double>::max()))
            return;
        need = (need * kUp + c) / gain * kUp;
        if (j > 0)
            need = std::max(need, floorAt(j));
    }
    if (!(need < std::numeric_limits<double>::max()))
        return;
    up = allowed[0];
    low = need;
}
