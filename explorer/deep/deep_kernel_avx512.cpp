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
#include "explorer/deep/deep_lanes_apart.h"

namespace deep_kernel_detail {
namespace {

struct Avx512DeepOps {
    static constexpr int lanes = 8;
    // Vectors stepped side by side: one step is a chain of some six
    // dependent operations, and four independent chains fill the gaps.
    static constexpr int chains = 4;
    using Real = __m512d;
    using Index = __m512i;
    using Mask = __mmask8;

    static Real load(const double *p) { return _mm512_loadu_pd(p); }
    static void store(double *p, Real v) { _mm512_storeu_pd(p, v); }
    static Real splat(double v) { return _mm512_set1_pd(v); }
    static Real add(Real a, Real b) { return _mm512_add_pd(a, b); }
    static Real sub(Real a, Real b) { return _mm512_sub_pd(a, b); }
    static Real mul(Real a, Real b) { return _mm512_mul_pd(a, b); }
    // b where the mask is set, a elsewhere.
    static Real blend(Mask m, Real a, Real b) { return _mm512_mask_blend_pd(m, a, b); }
    // The masked form with all lanes on: the plain one starts from an
    // undefined vector, which the compiler warns about.
    static Real gather(const double *base, Index i) {
        return _mm512_mask_i64gather_pd(_mm512_setzero_pd(), 0xFF, i, base, 8);
    }
    static Real maskGather(Real src, Mask m, const double *base, Index i) {
        return _mm512_mask_i64gather_pd(src, m, i, base, 8);
    }
    // out[j] = (rows[0][j], ..., rows[7][j]) for j = 0..7: an 8x8
    // transposition in three rounds of pairing (written out: the compiler
    // keeps named vectors in registers, arrays of them not always).
    static void loadColumns(const double *const *rows, Real *out) {
        const Real r0 = _mm512_loadu_pd(rows[0]), r1 = _mm512_loadu_pd(rows[1]);
        const Real r2 = _mm512_loadu_pd(rows[2]), r3 = _mm512_loadu_pd(rows[3]);
        const Real r4 = _mm512_loadu_pd(rows[4]), r5 = _mm512_loadu_pd(rows[5]);
        const Real r6 = _mm512_loadu_pd(rows[6]), r7 = _mm512_loadu_pd(rows[7]);
        // Pairs of rows: even columns (e) and odd ones (o).
        const Real e01 = _mm512_unpacklo_pd(r0, r1), o01 = _mm512_unpackhi_pd(r0, r1);
        const Real e23 = _mm512_unpacklo_pd(r2, r3), o23 = _mm512_unpackhi_pd(r2, r3);
        const Real e45 = _mm512_unpacklo_pd(r4, r5), o45 = _mm512_unpackhi_pd(r4, r5);
        const Real e67 = _mm512_unpacklo_pd(r6, r7), o67 = _mm512_unpackhi_pd(r6, r7);
        // Quadruples of rows, two columns each: c04 columns 0 and 4, ...
        const Real c04a = _mm512_shuffle_f64x2(e01, e23, 0x88), c26a = _mm512_shuffle_f64x2(e01, e23, 0xDD);
        const Real c15a = _mm512_shuffle_f64x2(o01, o23, 0x88), c37a = _mm512_shuffle_f64x2(o01, o23, 0xDD);
        const Real c04b = _mm512_shuffle_f64x2(e45, e67, 0x88), c26b = _mm512_shuffle_f64x2(e45, e67, 0xDD);
        const Real c15b = _mm512_shuffle_f64x2(o45, o67, 0x88), c37b = _mm512_shuffle_f64x2(o45, o67, 0xDD);
        out[0] = _mm512_shuffle_f64x2(c04a, c04b, 0x88);
        out[4] = _mm512_shuffle_f64x2(c04a, c04b, 0xDD);
        out[2] = _mm512_shuffle_f64x2(c26a, c26b, 0x88);
        out[6] = _mm512_shuffle_f64x2(c26a, c26b, 0xDD);
        out[1] = _mm512_shuffle_f64x2(c15a, c15b, 0x88);
        out[5] = _mm512_shuffle_f64x2(c15a, c15b, 0xDD);
        out[3] = _mm512_shuffle_f64x2(c37a, c37b, 0x88);
        out[7] = _mm512_shuffle_f64x2(c37a, c37b, 0xDD);
    }
    static Real abs(Real a) {
        return _mm512_castsi512_pd(
            _mm512_and_epi64(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFF)));
    }
    static Mask less(Real a, Real b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static Mask lessEqual(Real a, Real b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    // k with the lanes where a < b (a <= b) cleared: tests chained by masks.
    static Mask lessWhere(Mask k, Real a, Real b) { return _mm512_mask_cmp_pd_mask(k, a, b, _CMP_LT_OQ); }
    static Mask lessEqualWhere(Mask k, Real a, Real b) { return _mm512_mask_cmp_pd_mask(k, a, b, _CMP_LE_OQ); }
    // Also true for NaN, like !(a <= b).
    static Mask notLessEqual(Real a, Real b) { return _mm512_cmp_pd_mask(a, b, _CMP_NLE_UQ); }

    static Index loadIndex(const std::int64_t *p) { return _mm512_loadu_si512(p); }
    static void storeIndex(std::int64_t *p, Index v) { _mm512_storeu_si512(p, v); }
    static Index splatIndex(std::int64_t v) { return _mm512_set1_epi64(v); }
    static Index addIndex(Index a, Index b) { return _mm512_add_epi64(a, b); }
    static Index subIndex(Index a, Index b) { return _mm512_sub_epi64(a, b); }
    static Index andIndex(Index a, Index b) { return _mm512_and_epi64(a, b); }
    static Index blendIndex(Mask m, Index a, Index b) { return _mm512_mask_blend_epi64(m, a, b); }
    static Mask equalIndex(Index a, Index b) { return _mm512_cmpeq_epi64_mask(a, b); }
    static Mask atLeast(Index a, Index b) { return _mm512_cmpge_epi64_mask(a, b); }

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
                         const std::atomic<bool> *stop, std::complex<double> *escapes) {
    if (picture.blaGate())
        return countDeepRowLanesApart<Avx512DeepOps>(picture, row, first, step, width, counts, stop, escapes);
    return countDeepRowLanes<Avx512DeepOps>(picture, row, first, step, width, counts, stop, escapes);
}

} // namespace deep_kernel_detail

#pragma GCC pop_options

#endif
