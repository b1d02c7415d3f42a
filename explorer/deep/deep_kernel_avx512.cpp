// The deep kernel's vector loop for AVX-512: eight lanes, masks in the mask
// registers. Compiled for AVX-512F in this file only (a target pragma after the
// last system header); called only where the processor and the operating
// system support it. Fused multiply-adds are forbidden by the build's
// -ffp-contract=off, which keeps the lanes' arithmetic that of deep_pixel.cpp.
#include <cstdint>
#include <immintrin.h>

#include "explorer/deep/deep_kernel_entries.h"

#if APFEL_X86_KERNELS

#pragma GCC push_options
#pragma GCC target("avx512f")

#include "explorer/deep/deep_lanes.h"

namespace deep_kernel_detail {
namespace {

struct Avx512DeepOps {
    static constexpr int lanes = 8;
    // Vectors stepped side by side: one step is a chain of some six
    // dependent operations, and four independent chains fill the gaps.
    static constexpr int chains = 4;
    using Real = __m512d;
    using Mask = __mmask8;

    static Real load(const double *p) { return _mm512_loadu_pd(p); }
    static void store(double *p, Real v) { _mm512_storeu_pd(p, v); }
    static Real splat(double v) { return _mm512_set1_pd(v); }
    static Real add(Real a, Real b) { return _mm512_add_pd(a, b); }
    static Real sub(Real a, Real b) { return _mm512_sub_pd(a, b); }
    static Real mul(Real a, Real b) { return _mm512_mul_pd(a, b); }
    static Real abs(Real a) {
        return _mm512_castsi512_pd(
            _mm512_and_epi64(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFF)));
    }
    static Mask less(Real a, Real b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static Mask lessEqual(Real a, Real b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    // Also true for NaN, like !(a <= b).
    static Mask notLessEqual(Real a, Real b) { return _mm512_cmp_pd_mask(a, b, _CMP_NLE_UQ); }

    static Mask maskOf(const std::int64_t *flags) {
        return _mm512_cmpneq_epi64_mask(_mm512_loadu_si512(flags), _mm512_setzero_si512());
    }
    static Mask orMask(Mask a, Mask b) { return static_cast<Mask>(a | b); }
    static Mask andMask(Mask a, Mask b) { return static_cast<Mask>(a & b); }
    static Mask andNotMask(Mask a, Mask b) { return static_cast<Mask>(a & ~b); }
    static bool any(Mask m) { return m != 0; }
    static unsigned bits(Mask m) { return m; }
};

} // namespace

bool countDeepColumnsAvx512(const DeepPicture &picture, int row, int first, int step, int width, int *counts,
                         const std::atomic<bool> *stop) {
    return countDeepRowLanes<Avx512DeepOps>(picture, row, first, step, width, counts, stop);
}

} // namespace deep_kernel_detail

#pragma GCC pop_options

#endif
