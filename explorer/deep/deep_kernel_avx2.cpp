// The deep kernel's vector loop for AVX2: four lanes, masks as vectors of
// all-ones or all-zero lanes. Compiled for AVX2 in this file only (a target
// pragma after the last system header); called only where the processor and
// the operating system support it. Fused multiply-adds are forbidden by the
// build's -ffp-contract=off, which keeps the lanes' arithmetic that of
// deep_pixel.cpp.
#include <cstdint>
#include <immintrin.h>

#include "explorer/deep/deep_kernel_entries.h"

#if APFEL_X86_KERNELS

#pragma GCC push_options
#pragma GCC target("avx2")

#include "explorer/deep/deep_lanes.h"
#include "explorer/deep/deep_lanes_apart.h"

namespace deep_kernel_detail {
namespace {

struct Avx2DeepOps {
    static constexpr int lanes = 4;
    // Vectors stepped side by side (sixteen registers hold the state of two,
    // with room for the step's intermediates).
    static constexpr int chains = 2;
    using Real = __m256d;
    using Index = __m256i;
    using Mask = __m256d;

    static Real load(const double *p) { return _mm256_loadu_pd(p); }
    static void store(double *p, Real v) { _mm256_storeu_pd(p, v); }
    static Real splat(double v) { return _mm256_set1_pd(v); }
    static Real add(Real a, Real b) { return _mm256_add_pd(a, b); }
    static Real sub(Real a, Real b) { return _mm256_sub_pd(a, b); }
    static Real mul(Real a, Real b) { return _mm256_mul_pd(a, b); }
    // b where the mask is set, a elsewhere.
    static Real blend(Mask m, Real a, Real b) { return _mm256_blendv_pd(a, b, m); }
    static Real gather(const double *base, Index i) { return _mm256_i64gather_pd(base, i, 8); }
    static Real maskGather(Real src, Mask m, const double *base, Index i) {
        return _mm256_mask_i64gather_pd(src, base, i, m, 8);
    }
    // out[j] = (rows[0][j], ..., rows[3][j]) for j = 0..3: each vector pairs
    // the halves of two rows, and one unpacking per column finishes it.
    static void loadColumns(const double *const *rows, Real *out) {
        const auto halves = [&](int first, int half) {
            return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(rows[first] + 2 * half)),
                                        _mm_loadu_pd(rows[first + 2] + 2 * half), 1);
        };
        for (int half = 0; half < 2; ++half) {
            const Real even = halves(0, half), odd = halves(1, half);
            out[2 * half] = _mm256_unpacklo_pd(even, odd);
            out[2 * half + 1] = _mm256_unpackhi_pd(even, odd);
        }
    }
    static Real abs(Real a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static Mask less(Real a, Real b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static Mask lessEqual(Real a, Real b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    // k with the lanes where a < b (a <= b) cleared: tests chained by masks.
    static Mask lessWhere(Mask k, Real a, Real b) { return _mm256_and_pd(k, _mm256_cmp_pd(a, b, _CMP_LT_OQ)); }
    static Mask lessEqualWhere(Mask k, Real a, Real b) { return _mm256_and_pd(k, _mm256_cmp_pd(a, b, _CMP_LE_OQ)); }
    // Also true for NaN, like !(a <= b).
    static Mask notLessEqual(Real a, Real b) { return _mm256_cmp_pd(a, b, _CMP_NLE_UQ); }

    static Index loadIndex(const std::int64_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
    static void storeIndex(std::int64_t *p, Index v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }
    static Index splatIndex(std::int64_t v) { return _mm256_set1_epi64x(v); }
    static Index addIndex(Index a, Index b) { return _mm256_add_epi64(a, b); }
    static Index subIndex(Index a, Index b) { return _mm256_sub_epi64(a, b); }
    static Index andIndex(Index a, Index b) { return _mm256_and_si256(a, b); }
    static Index blendIndex(Mask m, Index a, Index b) {
        return _mm256_castpd_si256(_mm256_blendv_pd(_mm256_castsi256_pd(a), _mm256_castsi256_pd(b), m));
    }
    static Mask equalIndex(Index a, Index b) { return _mm256_castsi256_pd(_mm256_cmpeq_epi64(a, b)); }
    static Mask atLeast(Index a, Index b) {
        return _mm256_castsi256_pd(_mm256_cmpgt_epi64(a, _mm256_sub_epi64(b, _mm256_set1_epi64x(1))));
    }

    static Mask maskOf(const std::int64_t *flags) { return _mm256_castsi256_pd(loadIndex(flags)); }
    static Mask orMask(Mask a, Mask b) { return _mm256_or_pd(a, b); }
    static Mask andMask(Mask a, Mask b) { return _mm256_and_pd(a, b); }
    static Mask andNotMask(Mask a, Mask b) { return _mm256_andnot_pd(b, a); }
    static bool any(Mask m) { return _mm256_movemask_pd(m) != 0; }
    static unsigned bits(Mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
};

} // namespace

bool countDeepColumnsAvx2(const DeepPicture &picture, int row, int first, int step, int width, int *counts,
                         const std::atomic<bool> *stop, std::complex<double> *escapes) {
    if (picture.blaGate())
        return countDeepRowLanesApart<Avx2DeepOps>(picture, row, first, step, width, counts, stop, escapes);
    return countDeepRowLanes<Avx2DeepOps>(picture, row, first, step, width, counts, stop, escapes);
}

} // namespace deep_kernel_detail

#pragma GCC pop_options

#endif
