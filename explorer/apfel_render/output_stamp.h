// What a frame or tile was rendered with, written into its PNG beside the
// view, so that a run can tell a complete output of its own from one that an
// earlier run with another size, view, colouring, frame count or grid left in
// the same folder, and the stitcher can tell whether tiles belong together.
// The view text (view_png.h) holds the region, limit and colouring; the stamp
// adds what the view does not say: the size of the whole picture, the samples
// per pixel, the tile's grid and index, and whether counts were written with it.
#pragma once

#include <optional>
#include <string>

#include "explorer/apfel_render/tile_grid.h"

inline constexpr const char *kStampPngKeyword = "Apfel batch";

struct OutputStamp {
    int width = 0, height = 0; // the whole picture: the frame, or the poster a tile is part of
    int samples = 1;
    std::optional<TileGrid> grid; // tiles only
    int tile = 0;
    bool counts = false; // an .npy file of the same render was written just before

    // "picture=WxH samples=S[ grid=RxC tile=I][ counts]".
    std::string text() const;
    // Equal in everything but counts.
    bool samePicture(const OutputStamp &other) const;
};

// The stamp of text; none when text is not one.
std::optional<OutputStamp> parseOutputStamp(const std::string &text);

// Whether the regular file png is a picture of width x height pixels that
// carries exactly viewText and a stamp of the same picture as stamp (with
// counts when stamp has them). Anything else, a file that cannot be read
// included, is not.
bool carriesStamp(const std::string &png, int width, int height, const std::string &viewText,
                  const OutputStamp &stamp);
