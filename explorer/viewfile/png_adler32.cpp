// Adler-32 is two sums modulo 65521: s1 of the bytes (plus one), s2 of the
// running s1 after each byte. The vector loop takes 16 bytes at a time: s1
// grows by their sum, s2 by 16 times the s1 before them plus the bytes
// weighted 16, 15, ..., 1. Sums are reduced at most every 5552 bytes, the
// longest stretch whose s2 cannot overflow 32 bits.
#include "explorer/viewfile/png_adler32.h"

#if APFEL_PNG_X86
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t kBase = 65521;
constexpr std::size_t kStretch = 5552;

void updatePortable(std::uint32_t &s1, std::uint32_t &s2, const unsigned char *data, std::size_t size) {
    while (size > 0) {
        const std::size_t step = size < kStretch ? size : kStretch;
        for (std::size_t i = 0; i < step; ++i) {
            s1 += data[i];
            s2 += s1;
        }
        s1 %= kBase;
        s2 %= kBase;
        data += step;
        size -= step;
    }
}

#if APFEL_PNG_X86
__attribute__((target("ssse3"))) std::uint64_t lanesSum(__m128i v) {
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), v);
    return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

__attribute__((target("ssse3"))) void updateSsse3(std::uint32_t &s1, std::uint32_t &s2, const unsigned char *data,
                                                 std::size_t size) {
    const __m128i weights = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    constexpr std::size_t kVectorStretch = kStretch / 16 * 16;
    while (size >= 16) {
        const std::size_t step = (size < kVectorStretch ? size : kVectorStretch) / 16 * 16;
        __m128i byteSum = zero;    // s1's growth within the stretch, in two 64-bit lanes
        __m128i sumsBefore = zero; // the byte sums before each block, added up
        __m128i weighted = zero;
        for (std::size_t i = 0; i < step; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            sumsBefore = _mm_add_epi32(sumsBefore, byteSum);
            byteSum = _mm_add_epi32(byteSum, _mm_sad_epu8(bytes, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(bytes, weights), ones));
        }
        const std::uint64_t grown = lanesSum(byteSum);
        s2 = static_cast<std::uint32_t>((s2 + std::uint64_t{s1} * step + 16 * lanesSum(sumsBefore) + lanesSum(weighted)) %
                                        kBase);
        s1 = static_cast<std::uint32_t>((s1 + grown) % kBase);
        data += step;
        size -= step;
    }
    updatePortable(s1, s2, data, size);
}
#endif

} // namespace

std::uint32_t adler32Update(PngSimd simd, std::uint32_t adler, const unsigned char *data, std::size_t size) {
    std::uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
#if APFEL_PNG_X86
    if (simd == PngSimd::ssse3)
        updateSsse3(s1, s2, data, size);
    else
        updatePortable(s1, s2, data, size);
#else
    (void)simd;
    updatePortable(s1, s2, data, size);
#endif
    return s2 << 16 | s1;
}

std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) {
    // B's sums started from s1 = 1, s2 = 0; started from A's they grow by
    // A's s1 - 1 in s1, and by secondSize times that in s2, besides A's s2.
    const std::uint64_t length = secondSize % kBase;
    const std::uint64_t a1 = first & 0xFFFF, a2 = first >> 16, b1 = second & 0xFFFF, b2 = second >> 16;
    const std::uint64_t s1 = (a1 + b1 + kBase - 1) % kBase;
    const std::uint64_t s2 = (a2 + b2 + length * ((a1 + kBase - 1) % kBase)) % kBase;
    return static_cast<std::uint32_t>(s2 << 16 | s1);
}
