// Iteration counts as a NumPy .npy file (format version 1.0, little-endian
// int32, C order, shape (height, width)), so that analysis scripts read the
// raw counts of a picture with numpy.load instead of decoding colours.
#pragma once

#include <string>

#include "explorer/apfel_render/picture.h"

// Writes width x height counts, row 0 first, creating or replacing path
// through a temporary file that replaces it only when complete
// (output_commit.h): a failure leaves an existing file as it was. Returns
// false and sets error to a sentence naming the file when it cannot be
// written or is not a regular file.
bool writeNpyFile(const std::string &path, int width, int height, const int *counts, std::string &error);

// The same for a whole picture's counts.
inline bool writeNpyFile(const std::string &path, const Picture &picture, std::string &error) {
    return writeNpyFile(path, picture.width, picture.height, picture.counts.data(), error);
}

// The header of such a file, padded to a multiple of 64 bytes as the format
// asks, ending in a line feed.
std::string npyHeader(int width, int height);
