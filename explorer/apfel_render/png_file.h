// Writing a picture as a PNG file (8-bit RGB, no alpha: the pixels are opaque).
#pragma once

#include <string>
#include <vector>

#include "explorer/apfel_render/picture.h"
#include "explorer/viewfile/view_png.h"

class MandelbrotView;

// One more tEXt chunk for a PNG (both parts Latin-1).
using PngText = PngTextChunkData;

// Writes the picture's pixels to path, creating or replacing the file. The
// bytes go to a temporary file beside it, which replaces path only when it is
// complete (output_commit.h): a failure leaves an existing file as it was.
// Returns false and sets error to a sentence naming the file when the file
// cannot be created or written, or when path is not a regular file.
bool writePngFile(const std::string &path, const Picture &picture, std::string &error);

// The same, and the PNG carries view in its text chunk (view_png.h), so that
// the picture can be opened as a view again, and the extra text chunks.
// threads: workers of the encoder; the bytes do not depend on it.
bool writePngFile(const std::string &path, const Picture &picture, const MandelbrotView &view, std::string &error,
                  const std::vector<PngText> &extraTexts = {}, unsigned threads = defaultPngThreads());
