// The message for a failed allocation. A bare "std::bad_alloc" tells the user
// neither that memory ran out nor how much was asked for, which is what
// decides between a smaller size, fewer tiles per run or a larger machine.
#pragma once

#include <cstdint>
#include <string>

// "not enough memory <purpose> (<bytes> asked for)", the bytes in B, KB, MB
// or GB (powers of 1000, one decimal from MB on).
std::string notEnoughMemory(std::uint64_t bytes, const std::string &purpose);

// "WxH pixels".
std::string pixelSize(int width, int height);

// What a picture of width x height takes while it is rendered: its counts and
// pixels (4 bytes each per pixel).
std::uint64_t pictureBytes(int width, int height);

// What encoding a picture as PNG takes besides the picture, at most: the
// deflated bands and the file made of them, each up to the picture's 3 bytes
// a pixel when nothing compresses (the encoder's buffers per thread are small
// beside them).
std::uint64_t pngEncodingBytes(int width, int height);

// The reference orbit and its approximation tables of a deep view, per
// iteration of the limit.
inline constexpr std::uint64_t kDeepBytesPerIteration = 58;
