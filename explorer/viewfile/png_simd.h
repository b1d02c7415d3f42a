// Which vector instructions the PNG encoder's byte loops (the Sub filter and
// Adler-32) may use. Every choice gives the same bytes; the portable one runs
// everywhere and is what the others are tested against.
#pragma once

enum class PngSimd { portable, ssse3 };

// True when this processor and build can run the choice.
bool pngSimdSupported(PngSimd simd);

// The fastest supported choice, found once.
PngSimd fastestPngSimd();

#if defined(__x86_64__) || defined(__i386__)
#define APFEL_PNG_X86 1
#else
#define APFEL_PNG_X86 0
#endif
