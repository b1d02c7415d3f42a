// The Sub filter, portably and with SSSE3: four pixels at a time, each minus
// its left neighbour byte by byte, then shuffled from memory order (blue,
// green, red, unused) to the file's red, green, blue.
#include "explorer/viewfile/png_sub_filter.h"

#if APFEL_PNG_X86
#include <immintrin.h>
#endif

namespace {

// Pixels [from, width), from > 0 meaning pixel from - 1 is the left neighbour.
void filterPortable(const std::uint32_t *pixels, int from, int width, unsigned char *out) {
    std::uint32_t before = from > 0 ? pixels[from - 1] : 0;
    out += 3 * static_cast<std::size_t>(from);
    for (int x = from; x < width; ++x) {
        const std::uint32_t pixel = pixels[x];
        out[0] = static_cast<unsigned char>((pixel >> 16) - (before >> 16));
        out[1] = static_cast<unsigned char>((pixel >> 8) - (before >> 8));
        out[2] = static_cast<unsigned char>(pixel - before);
        out += 3;
        before = pixel;
    }
}

#if APFEL_PNG_X86
__attribute__((target("ssse3"))) void filterSsse3(const std::uint32_t *pixels, int width, unsigned char *out) {
    const __m128i toRgb = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    __m128i previous = _mm_setzero_si128(); // its last pixel is the left neighbour
    int x = 0;
    // A store writes 16 bytes of which 12 are this step's: stop while the
    // other 4 still fall inside the row.
    for (; x + 6 <= width; x += 4) {
        const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + x));
        const __m128i left = _mm_alignr_epi8(current, previous, 12);
        const __m128i filtered = _mm_shuffle_epi8(_mm_sub_epi8(current, left), toRgb);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * static_cast<std::size_t>(x)), filtered);
        previous = current;
    }
    filterPortable(pixels, x, width, out);
}
#endif

} // namespace

void subFilterRow(PngSimd simd, const std::uint32_t *pixels, int width, unsigned char *out) {
#if APFEL_PNG_X86
    if (simd == PngSimd::ssse3) {
        filterSsse3(pixels, width, out);
        return;
    }
#endif
    (void)simd;
    filterPortable(pixels, 0, width, out);
}
