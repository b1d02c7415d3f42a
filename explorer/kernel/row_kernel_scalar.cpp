// The portable kernel: the row counter with one-lane "vectors" of plain doubles.
// Four of them run side by side, which already hides much of the latency of the
// multiply chain, and it has the vector kernels' cycle detection. It is what
// processors without the vector kernels' instructions run.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "explorer/view/linear_map.h"
#include "explorer/kernel/row_kernel_entries.h"
#include "explorer/kernel/simd_row_counter.h"

namespace row_kernel_detail {
namespace {

struct ScalarOps {
    static constexpr int lanes = 1;
    using Real = double;
    using Mask = bool;
    using Count = std::int64_t;

    template <int kWidth>
    using ExtrasLanes = extras_lanes::PortableLanes<kWidth>;

    static Real load(const double *p) { return *p; }
    static void store(double *p, Real v) { *p = v; }
    static Real splat(double v) { return v; }
    static Real iota() { return 0.0; }
    static Real add(Real a, Real b) { return a + b; }
    static Real sub(Real a, Real b) { return a - b; }
    static Real mul(Real a, Real b) { return a * b; }
    static Real sqrt(Real a) { return std::sqrt(a); }

    static Count loadCount(const std::int64_t *p) { return *p; }
    static void storeCount(std::int64_t *p, Count c) { *p = c; }
    static Count splatCount(std::int64_t v) { return v; }
    static Count addCounts(Count a, Count b) { return a + b; }
    static Count halfCounts(Count c) { return c / 2; }

    static Mask maskFromBits(unsigned bits) { return (bits & 1u) != 0; }
    static unsigned bits(Mask m) { return m ? 1u : 0u; }
    // Negated form of the plain loop's test would be wrong here: t <= four is
    // false for NaN, which is what makes NaN escape.
    static Mask stillBounded(Mask active, Real t, Real four) { return active & (t <= four); }
    static Count countActive(Count c, Mask active, Count) { return c + (active ? 1 : 0); }
    static unsigned atLeast(Count c, Count limit) { return c >= limit ? 1u : 0u; }
    static unsigned sameBits(Real a, Real b) {
        std::uint64_t ua, ub;
        std::memcpy(&ua, &a, sizeof ua);
        std::memcpy(&ub, &b, sizeof ub);
        return ua == ub ? 1u : 0u;
    }
    static Real select(unsigned bits, Real a, Real b) { return bits & 1u ? a : b; }
    static Real blend(Mask m, Real a, Real b) { return m ? a : b; }
    static Count selectCount(unsigned bits, Count a, Count b) { return bits & 1u ? a : b; }
    static Count minCount(Count a, Count b) { return a < b ? a : b; }
    static void storeCounts(int *p, unsigned bits, Count c) {
        if (bits & 1u)
            *p = static_cast<int>(c);
    }
};

} // namespace

void countRowScalar(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts) {
    RowCounter<ScalarOps, 4, 8, 16>(xMap, ci, width, maxIterations, counts).run();
}

void countRowScalarExtras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                          const ExtrasRow &extras) {
    if (extras.distance || extras.slope)
        RowCounter<ScalarOps, 4, 8, 16, Carry::derivative>(xMap, ci, width, maxIterations, counts, extras).run();
    else
        RowCounter<ScalarOps, 4, 8, 16, Carry::lastZ>(xMap, ci, width, maxIterations, counts, extras).run();
}

} // namespace row_kernel_detail
