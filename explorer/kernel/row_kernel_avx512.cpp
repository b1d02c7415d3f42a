// The kernel for AVX-512: eight doubles per vector, lane masks in the mask
// registers, so a comparison updates the active lanes and a masked addition
// counts them without extra instructions. Compiled for AVX-512F in this file
// only (a target pragma after the last system header); the dispatcher calls it
// only when the processor and the operating system support AVX-512F. Fused
// multiply-adds are forbidden by the build's -ffp-contract=off.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <immintrin.h>

#include "explorer/view/linear_map.h"
#include "explorer/kernel/row_kernel_entries.h"

#if APFEL_X86_KERNELS

#pragma GCC push_options
#pragma GCC target("avx512f")

#include "explorer/kernel/simd_row_counter.h"

namespace row_kernel_detail {
namespace {

struct Avx512Ops {
    static constexpr int lanes = 8;
    using Real = __m512d;
    using Mask = __mmask8;
    using Count = __m512i;

    // The extras' lanes (extras_lanes.h), eight to a register.
    template <int kWidth>
    struct ExtrasLanes {
        static_assert(kWidth == 8, "one register");
        using Real = extras_lanes::Vectors<8>::Real;
        using Bits = extras_lanes::Vectors<8>::Bits;
        static Real sqrt(Real v) { return (Real)_mm512_sqrt_pd((__m512d)v); }
        static bool any(Bits b) { return _mm512_test_epi64_mask((__m512i)b, (__m512i)b) != 0; }
    };

    static Real load(const double *p) { return _mm512_loadu_pd(p); }
    static void store(double *p, Real v) { _mm512_storeu_pd(p, v); }
    static Real splat(double v) { return _mm512_set1_pd(v); }
    static Real iota() { return _mm512_set_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0); }
    static Real add(Real a, Real b) { return _mm512_add_pd(a, b); }
    static Real sub(Real a, Real b) { return _mm512_sub_pd(a, b); }
    static Real mul(Real a, Real b) { return _mm512_mul_pd(a, b); }
    static Real sqrt(Real a) { return _mm512_sqrt_pd(a); }

    static Count loadCount(const std::int64_t *p) { return _mm512_loadu_si512(p); }
    static void storeCount(std::int64_t *p, Count c) { _mm512_storeu_si512(p, c); }
    static Count splatCount(std::int64_t v) { return _mm512_set1_epi64(v); }
    static Count addCounts(Count a, Count b) { return _mm512_add_epi64(a, b); }
    static Count subCounts(Count a, Count b) { return _mm512_sub_epi64(a, b); }
    static Count halfCounts(Count c) { return _mm512_mask_srli_epi64(c, 0xFF, c, 1); }

    static Mask maskFromBits(unsigned bits) { return static_cast<Mask>(bits); }
    static unsigned bits(Mask m) { return m; }
    // Compares only the active lanes; ordered and quiet, so NaN escapes.
    static Mask stillBounded(Mask active, Real t, Real four) {
        return _mm512_mask_cmp_pd_mask(active, t, four, _CMP_LE_OQ);
    }
    static Count countActive(Count c, Mask active, Count one) { return _mm512_mask_add_epi64(c, active, c, one); }
    static unsigned atLeast(Count c, Count limit) { return _mm512_cmpge_epi64_mask(c, limit); }
    static unsigned sameBits(Real a, Real b) {
        return _mm512_cmpeq_epi64_mask(_mm512_castpd_si512(a), _mm512_castpd_si512(b));
    }
    // The lanes of bits, one after another from p; the whole vector is
    // written (compressing in a register and storing is far quicker than
    // the compressing store), so p needs room for eight.
    static void compressStore(double *p, unsigned bits, Real v) {
        _mm512_storeu_pd(p, _mm512_maskz_compress_pd(static_cast<Mask>(bits), v));
    }
    static void compressStoreCount(std::int64_t *p, unsigned bits, Count c) {
        _mm512_storeu_si512(p, _mm512_maskz_compress_epi64(static_cast<Mask>(bits), c));
    }
    // Lanes with t <= bound, NaN not.
    static Mask within(Real t, Real bound) { return _mm512_cmp_pd_mask(t, bound, _CMP_LE_OQ); }
    // The lanes of m only, the others left as they are in memory: the
    // counter keeps escaped orbits this way, off the chain of steps (a store
    // waits for nothing that follows it). Written as the one instruction,
    // since GCC 12 keeps the loop's vectors in memory around its
    // masked-store intrinsics (slower than the blends they replace). The
    // compiler does not see these stores, so the counter calls storedActive
    // on the memory after writing it itself and before reading it: the
    // compiler then takes it as read and changed there, and keeps its own
    // accesses on their side of the stores.
    static void storeActive(double *p, Mask m, Real v) {
        asm volatile("vmovupd %1, (%0)%{%2%}" : : "r"(p), "v"(v), "Yk"(m));
    }
    static void storeActiveCount(std::int64_t *p, Mask m, Count c) {
        asm volatile("vmovdqu64 %1, (%0)%{%2%}" : : "r"(p), "v"(c), "Yk"(m));
    }
    template <class Memory>
    static void storedActive(Memory &memory) {
        asm volatile("" : "+m"(memory));
    }
    static Real select(unsigned bits, Real a, Real b) { return _mm512_mask_mov_pd(b, static_cast<Mask>(bits), a); }
    static Real blend(Mask m, Real a, Real b) { return _mm512_mask_mov_pd(b, m, a); }
    static Count selectCount(unsigned bits, Count a, Count b) {
        return _mm512_mask_mov_epi64(b, static_cast<Mask>(bits), a);
    }
    static Count minCount(Count a, Count b) { return _mm512_mask_mov_epi64(a, _mm512_cmpgt_epi64_mask(a, b), b); }
    // Masked-off lanes are not written (nor touched: no fault past the row).
    static void storeCounts(int *p, unsigned bits, Count c) {
        _mm512_mask_cvtepi64_storeu_epi32(p, static_cast<Mask>(bits), c);
    }
};

} // namespace

void countRowAvx512(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts) {
    RowCounter<Avx512Ops, 4, 32, 16>(xMap, ci, width, maxIterations, counts).run();
}

void countRowAvx512Extras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                          const ExtrasRow &extras) {
    if (extras.distance || extras.slope)
        RowCounter<Avx512Ops, 3, 32, 16, Carry::derivative>(xMap, ci, width, maxIterations, counts, extras).run();
    else
        RowCounter<Avx512Ops, 4, 32, 16, Carry::lastZ>(xMap, ci, width, maxIterations, counts, extras).run();
}

} // namespace row_kernel_detail

#pragma GCC pop_options

#endif
