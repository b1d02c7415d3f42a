// Rendering one rectangle of a larger picture, optionally with several samples
// per pixel. Posters are rendered as tiles of one picture; a tile's pixels must
// stand for exactly the complex numbers that the same pixels of the whole
// picture stand for, or the tiles would not join without seams. So a tile is
// never given a region of its own: it uses the whole picture's maps, shifted
// by whole pixels, which keeps every coordinate bit for bit the same.
#pragma once

#include "explorer/apfel_render/picture.h"

class DeepPicture;
class MandelbrotView;

// The rectangle left..left+width-1 x top..top+height-1 of a picture of
// wholeWidth x wholeHeight pixels.
struct PictureArea {
    int wholeWidth = 0;
    int wholeHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The whole picture as its own area.
PictureArea wholePicture(int width, int height);

inline constexpr int kMaxSamples = 16;

// Renders area of view into picture (resized to the area). With samples N > 1
// every pixel is the average of the colours of N x N points, those of the
// picture N times as wide and high (each channel rounded to nearest), and its
// count is that of its top-left point. With N = 1 the pixels equal those of
// renderPicture for the whole picture. Rows are spread over `threads` workers
// (0: the calling thread); the result does not depend on the number.
// The automatic colour scale's range is fixedRange, or else taken from a
// preview of the whole picture (previewRange), never from the area alone: the
// areas of one picture are coloured alike and join without seams.
//
// A deep view is counted on reference's orbit (deep_picture.h) when one is
// given, else on that of the whole sample picture (what renderPicture would
// use for it), so that every area of a picture has the same reference and
// table and the areas join into the one-piece picture.
void renderArea(const MandelbrotView &view, const PictureArea &area, int samples, unsigned threads, Picture &picture,
                RowListener *listener = nullptr, const std::vector<double> *fixedRange = nullptr,
                const DeepPicture *reference = nullptr);
