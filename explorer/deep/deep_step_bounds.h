// Bounds that let the deep kernel's vector loop take a block of plain steps
// without testing after each step whether a pixel escapes, should rebase,
// leaves the doubles or may take an approximation block. For the pixels at
// orbit index m (one past a multiple of kStepBlock), a block of kStepBlock
// steps from m fires none of those tests if |dz| at m lies inside the block's
// bounds: |Z| + |dz| stays below 2, |dz| below half of
// |Z| and above 2^-400 (and above the square root of the approximation gate
// where it is looked at). They follow |dz| from step to step by
// |dz'| <= |dz|(2|Z| + |dz|) + |dc| and |dz'| >= |dz|(2|Z| - |dz|) - |dc|,
// widened by a relative 2^-30 at every step for the rounding of the doubles
// (a few units of 2^-53), so a block taken without tests is one in which no
// test could have fired.
//
// A picture's rows share one set of bounds (DeepPicture::stepBounds), worked
// out block by block when first needed by any of the threads counting them.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

// Steps of a block. Longer blocks hold less often but cost the vector loop
// less bookkeeping per step: 32 measured faster than 16 (by 4 to 6 %) and 64.
inline constexpr int kStepBlock = 32;

class StepBounds {
public:
    // orbit holds z[0..last] as pairs of doubles; gate is the table's gate
    // (or null); |dr| + |di| of every pixel's dc is at most dcBound. keep
    // holds what orbit and gate point into, so that their storage cannot be
    // reused for another orbit while these bounds exist.
    StepBounds(const double *orbit, int last, const double *gate, double dcBound,
               std::shared_ptr<const void> keep = nullptr, std::shared_ptr<const void> keepGate = nullptr);

    // Whether these bounds hold for the pixels of a picture with this orbit,
    // gate and bound of dc.
    bool serves(const double *orbit, int last, const double *gate, double dcBound) const {
        return orbit == orbit_ && last <= last_ && gate == gate_ && dcBound <= dcBound_;
    }

    // The bounds of the block from m (one past a multiple of kStepBlock, with
    // m + kStepBlock < last): a pixel may take it without tests if low <= |dz|
    // <= up (see squared). up is negative where no pixel may.
    // Safe to call from several threads at once.
    void of(int m, double &up, double &low) const {
        look(static_cast<std::size_t>((m - 1) / kStepBlock), up, low);
    }
    // The same for the half block of kStepBlock / 2 steps from m (one past a
    // multiple of kStepBlock / 2).
    void ofHalf(int m, double &up, double &low) const {
        look(blocks_ + static_cast<std::size_t>((m - 1) / (kStepBlock / 2)), up, low);
    }

    std::size_t bytes() const { return 3 * blocks_ * (2 * sizeof(double) + 1); }

    // The bounds as limits of d2 = dr * dr + di * di computed in doubles: a
    // pixel with low2 <= d2 <= up2 has low <= |dz| <= up, the squares narrowed
    // by far more than their rounding. (The vector loop compares d2 rather
    // than |dr| + |di| and max(|dr|, |di|), which can be a factor sqrt(2)
    // away from |dz|; d2 costs no more.) up2 is negative where up is.
    static void squared(double up, double low, double &up2, double &low2) {
        up2 = up >= 0.0 ? up * up * (1.0 - 0x1p-40) : -1.0;
        low2 = low * low * (1.0 + 0x1p-40);
    }

private:
    // Threads that meet an unknown block at the same time work it out alike.
    void work(std::size_t block) const;
    void find(int m, int length, double &up, double &low) const;
    // Entry i < blocks_ is the block from i * kStepBlock + 1, entry blocks_ +
    // i the half block from i * kStepBlock / 2 + 1.
    void look(std::size_t entry, double &up, double &low) const {
        if (!ready_[entry].load(std::memory_order_acquire))
            work(entry);
        up = up_[entry].load(std::memory_order_relaxed);
        low = low_[entry].load(std::memory_order_relaxed);
    }

    const double *orbit_;
    int last_;
    const double *gate_;
    double dcBound_;
    std::shared_ptr<const void> keep_, keepGate_;
    std::size_t blocks_;
    std::unique_ptr<std::atomic<double>[]> up_, low_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
};
