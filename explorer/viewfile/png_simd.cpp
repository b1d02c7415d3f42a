// The processor is asked once; __builtin_cpu_supports also works in the
// mingw-w64 build, so both builds choose alike on the same machine.
#include "explorer/viewfile/png_simd.h"

bool pngSimdSupported(PngSimd simd) {
    if (simd == PngSimd::portable)
        return true;
#if APFEL_PNG_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

PngSimd fastestPngSimd() {
    static const PngSimd fastest = pngSimdSupported(PngSimd::ssse3) ? PngSimd::ssse3 : PngSimd::portable;
    return fastest;
}
