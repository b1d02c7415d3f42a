// The kernel for SSE2, which every x86-64 processor has: two doubles per vector.
//
// Each kernel file supplies the row counter with the same small set of vector
// operations ("Ops"): arithmetic on Real (the vector of doubles), the lane mask
// Mask of the lanes still active, Count (the lanes' iteration counts as 64-bit
// integers), and conversions of masks and comparisons to plain lane bits
// (bit i = lane i) for the checks between groups of steps.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <emmintrin.h>

#include "explorer/view/linear_map.h"
#include "explorer/kernel/row_kernel_entries.h"

#if APFEL_X86_KERNELS

#include "explorer/kernel/simd_row_counter.h"

namespace row_kernel_detail {
namespace {

struct Sse2Ops {
    static constexpr int lanes = 2;
    using Real = __m128d;
    using Mask = __m128d; // all ones in an active lane
    using Count = __m128i;

    template <int kWidth>
    using ExtrasLanes = extras_lanes::PortableLanes<kWidth>;

    static Real load(const double *p) { return _mm_loadu_pd(p); }
    static void store(double *p, Real v) { _mm_storeu_pd(p, v); }
    static Real splat(double v) { return _mm_set1_pd(v); }
    static Real iota() { return _mm_set_pd(1.0, 0.0); }
    static Real add(Real a, Real b) { return _mm_add_pd(a, b); }
    static Real sub(Real a, Real b) { return _mm_sub_pd(a, b); }
    static Real mul(Real a, Real b) { return _mm_mul_pd(a, b); }
    static Real sqrt(Real a) { return _mm_sqrt_pd(a); }

    static Count loadCount(const std::int64_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
    static void storeCount(std::int64_t *p, Count c) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), c); }
    static Count splatCount(std::int64_t v) { return _mm_set1_epi64x(v); }
    static Count addCounts(Count a, Count b) { return _mm_add_epi64(a, b); }
    static Count halfCounts(Count c) { return _mm_srli_epi64(c, 1); }

    static Mask maskFromBits(unsigned bits) {
        return _mm_castsi128_pd(_mm_set_epi64x(bits & 2u ? -1 : 0, bits & 1u ? -1 : 0));
    }
    static unsigned bits(Mask m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }
    // cmple is an ordered comparison: false for NaN, which therefore escapes.
    static Mask stillBounded(Mask active, Real t, Real four) { return _mm_and_pd(active, _mm_cmple_pd(t, four)); }
    // An active lane's mask is -1 as an integer.
    static Count countActive(Count c, Mask active, Count) { return _mm_sub_epi64(c, _mm_castpd_si128(active)); }
    // SSE2 has no 64-bit comparison; the checks run once per group only.
    static unsigned atLeast(Count c, Count limit) {
        alignas(16) std::int64_t cs[2], ls[2];
        _mm_store_si128(reinterpret_cast<__m128i *>(cs), c);
        _mm_store_si128(reinterpret_cast<__m128i *>(ls), limit);
        return (cs[0] >= ls[0] ? 1u : 0u) | (cs[1] >= ls[1] ? 2u : 0u);
    }
    static unsigned sameBits(Real a, Real b) {
        // Equal 32-bit halves, then both halves of a lane.
        const unsigned halves = static_cast<unsigned>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castpd_si128(a), _mm_castpd_si128(b)))));
        return ((halves & 3u) == 3u ? 1u : 0u) | ((halves & 12u) == 12u ? 2u : 0u);
    }
    static Real select(unsigned bits, Real a, Real b) {
        const Mask m = maskFromBits(bits);
        return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b));
    }
    static Real blend(Mask m, Real a, Real b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
    static Count selectCount(unsigned bits, Count a, Count b) {
        const __m128i m = _mm_castpd_si128(maskFromBits(bits));
        return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
    }
    static Count minCount(Count a, Count b) {
        alignas(16) std::int64_t as[2], bs[2];
        _mm_store_si128(reinterpret_cast<__m128i *>(as), a);
        _mm_store_si128(reinterpret_cast<__m128i *>(bs), b);
        return _mm_set_epi64x(as[1] < bs[1] ? as[1] : bs[1], as[0] < bs[0] ? as[0] : bs[0]);
    }
    static void storeCounts(int *p, unsigned bits, Count c) {
        alignas(16) std::int64_t lanes[2];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes), c);
        if (bits & 1u)
            p[0] = static_cast<int>(lanes[0]);
        if (bits & 2u)
            p[1] = static_cast<int>(lanes[1]);
    }
};

} // namespace

void countRowSse2(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts) {
    RowCounter<Sse2Ops, 2, 32, 16>(xMap, ci, width, maxIterations, counts).run();
}

void countRowSse2Extras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                        const ExtrasRow &extras) {
    if (extras.distance || extras.slope)
        RowCounter<Sse2Ops, 2, 32, 16, Carry::derivative>(xMap, ci, width, maxIterations, counts, extras).run();
    else
        RowCounter<Sse2Ops, 2, 32, 16, Carry::lastZ>(xMap, ci, width, maxIterations, counts, extras).run();
}

} // namespace row_kernel_detail

#endif
