// The per-pixel extras of the depth colourings (smooth values, distances) as
// NumPy .npy files: format 1.0, little-endian float32, C order, shape
// (height, width), beside the counts' int32 files.
#pragma once

#include <string>

// Writes width x height values, row 0 first, under a temporary name renamed
// to path when complete (an old file at path stays if writing fails). Returns
// false and sets error to a sentence naming the file on failure.
bool writeNpyFloatFile(const std::string &path, int width, int height, const float *values, std::string &error);
