// The kernel for AVX2: four doubles per vector. Compiled for AVX2 in this file
// only (a target pragma after the last system header), so the rest of the
// program still runs on processors without AVX; the dispatcher calls it only
// when the processor and the operating system support AVX2. Fused multiply-adds
// are not enabled, and contraction is forbidden by the build anyway.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <immintrin.h>

#include "explorer/view/linear_map.h"
#include "explorer/kernel/row_kernel_entries.h"

#if APFEL_X86_KERNELS

#pragma GCC push_options
#pragma GCC target("avx2")

#include "explorer/kernel/simd_row_counter.h"

namespace row_kernel_detail {
namespace {

struct Avx2Ops {
    static constexpr int lanes = 4;
    using Real = __m256d;
    using Mask = __m256d; // all ones in an active lane
    using Count = __m256i;

    // The extras' lanes (extras_lanes.h), four to a register.
    template <int kWidth>
    struct ExtrasLanes {
        static_assert(kWidth == 4, "one register");
        using Real = extras_lanes::Vectors<4>::Real;
        using Bits = extras_lanes::Vectors<4>::Bits;
        static Real sqrt(Real v) { return (Real)_mm256_sqrt_pd((__m256d)v); }
        static bool any(Bits b) { return _mm256_movemask_pd((__m256d)b) != 0; }
    };

    static Real load(const double *p) { return _mm256_loadu_pd(p); }
    static void store(double *p, Real v) { _mm256_storeu_pd(p, v); }
    static Real splat(double v) { return _mm256_set1_pd(v); }
    static Real iota() { return _mm256_set_pd(3.0, 2.0, 1.0, 0.0); }
    static Real add(Real a, Real b) { return _mm256_add_pd(a, b); }
    static Real sub(Real a, Real b) { return _mm256_sub_pd(a, b); }
    static Real mul(Real a, Real b) { return _mm256_mul_pd(a, b); }
    static Real sqrt(Real a) { return _mm256_sqrt_pd(a); }

    static Count loadCount(const std::int64_t *p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static void storeCount(std::int64_t *p, Count c) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), c); }
    static Count splatCount(std::int64_t v) { return _mm256_set1_epi64x(v); }
    static Count addCounts(Count a, Count b) { return _mm256_add_epi64(a, b); }
    static Count halfCounts(Count c) { return _mm256_srli_epi64(c, 1); }

    static Mask maskFromBits(unsigned bits) {
        const __m256i laneBit = _mm256_set_epi64x(8, 4, 2, 1);
        const __m256i set = _mm256_and_si256(_mm256_set1_epi64x(bits), laneBit);
        return _mm256_castsi256_pd(_mm256_cmpeq_epi64(set, laneBit));
    }
    static unsigned bits(Mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
    // Ordered, quiet comparison: false for NaN, which therefore escapes.
    static Mask stillBounded(Mask active, Real t, Real four) {
        return _mm256_and_pd(active, _mm256_cmp_pd(t, four, _CMP_LE_OQ));
    }
    // An active lane's mask is -1 as an integer.
    static Count countActive(Count c, Mask active, Count) { return _mm256_sub_epi64(c, _mm256_castpd_si256(active)); }
    static unsigned atLeast(Count c, Count limit) {
        const __m256i below = _mm256_cmpgt_epi64(limit, c);
        return ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(below))) & 15u;
    }
    static unsigned sameBits(Real a, Real b) {
        const __m256i equal = _mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(b));
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(equal)));
    }
    static Real select(unsigned bits, Real a, Real b) { return _mm256_blendv_pd(b, a, maskFromBits(bits)); }
    static Real blend(Mask m, Real a, Real b) { return _mm256_blendv_pd(b, a, m); }
    static Count selectCount(unsigned bits, Count a, Count b) {
        return _mm256_castpd_si256(
            _mm256_blendv_pd(_mm256_castsi256_pd(b), _mm256_castsi256_pd(a), maskFromBits(bits)));
    }
    static Count minCount(Count a, Count b) { return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(a, b)); }
    static void storeCounts(int *p, unsigned bits, Count c) {
        alignas(32) std::int64_t lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), c);
        for (int lane = 0; lane < 4; ++lane)
            if (bits & (1u << lane))
                p[lane] = static_cast<int>(lanes[lane]);
    }
};

} // namespace

void countRowAvx2(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts) {
    RowCounter<Avx2Ops, 4, 32, 16>(xMap, ci, width, maxIterations, counts).run();
}

// The derivative doubles the registers a vector needs: two vectors fit the
// sixteen registers without spilling.
void countRowAvx2Extras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                        const ExtrasRow &extras) {
    if (extras.distance || extras.slope)
        RowCounter<Avx2Ops, 2, 32, 16, Carry::derivative>(xMap, ci, width, maxIterations, counts, extras).run();
    else
        RowCounter<Avx2Ops, 4, 32, 16, Carry::lastZ>(xMap, ci, width, maxIterations, counts, extras).run();
}

} // namespace row_kernel_detail

#pragma GCC pop_options

#endif
