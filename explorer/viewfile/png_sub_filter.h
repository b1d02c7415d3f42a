// The Sub filter of PNG rows: each byte minus the same colour's byte of the
// pixel to its left (zero left of the first pixel). On the explorer's
// pictures a flat run becomes zeros and a steady gradient a repeating
// triple, which is what the deflate writer's matches look for.
#pragma once

#include <cstdint>

#include "explorer/viewfile/png_simd.h"

// Writes the 3 * width filtered bytes (red, green, blue per pixel) of one row
// of pixels 0x00RRGGBB (the top byte ignored) to out, and nothing beyond.
void subFilterRow(PngSimd simd, const std::uint32_t *pixels, int width, unsigned char *out);
