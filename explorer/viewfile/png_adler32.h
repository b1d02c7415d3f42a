// Adler-32, the checksum that ends a zlib stream, over the filtered rows of
// a PNG. Bands are summed on their own threads and combined, so the
// checksum of the joined stream costs no pass of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "explorer/viewfile/png_simd.h"

// The checksum of nothing.
constexpr std::uint32_t kAdler32Start = 1;

// adler continued over size bytes.
std::uint32_t adler32Update(PngSimd simd, std::uint32_t adler, const unsigned char *data, std::size_t size);

// The checksum of A followed by B, from A's, B's and B's length.
std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);
