// The constant colour tables: the palettes, which give each of the three count
// segments a set of colour channels, and the colours for points inside the set.
#pragma once

#include <cstddef>
#include <cstdint>

// Channel bits of a palette mask.
inline constexpr unsigned kRed = 1;
inline constexpr unsigned kGreen = 2;
inline constexpr unsigned kBlue = 4;

inline constexpr std::size_t kPaletteCount = 13;
inline constexpr std::size_t kCenterColorCount = 15;

// Channel masks for the low, middle and high count segments of each palette.
extern const unsigned char paletteMasks[kPaletteCount][3];

// 0xAARRGGBB colours (alpha always 0xFF) for points that reach the limit.
extern const std::uint32_t centerColors[kCenterColorCount];
