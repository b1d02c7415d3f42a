// Joining the tiles of a poster into one PNG. The poster may be far larger than
// memory (40,000 x 40,000 pixels are 4.8 GB of RGB), so the stitcher never
// holds more than one row of each tile of one grid row: it reads the tiles of
// a grid row side by side, row by row, and writes each joined row straight to
// the encoder. Native builds only (libpng); elsewhere it reports that.
#pragma once

#include <ostream>
#include <string>

// Finds the tiles tile-RxC-IIIIII.png in folder (exactly one complete grid,
// one file per index), checks that they belong to one poster (each carries the
// stamp of its grid, index, poster size and samples, and the same view as
// tile 0, output_stamp.h) and writes the poster to outputFile (under a
// temporary name, renamed when complete). Throws std::runtime_error with a
// sentence saying what is wrong. Progress lines go to log.
void stitchTiles(const std::string &folder, const std::string &outputFile, std::ostream &log);
