// The automatic colour scale's range for pictures made in pieces: a poster's
// tiles and a movie's frames must share one scale, or the tiles would not
// join and the frames would flicker. Every piece takes it from the same small
// previews, which every task renders alike, so pieces rendered by different
// tasks on different machines still agree.
#pragma once

#include <vector>

class MandelbrotView;

// Width of a preview; its height keeps the picture's shape.
inline constexpr int kPreviewWidth = 160;

// ColorContext::rankBounds over the escaped pixels of previews of all the
// views (for pictures of width x height; each view's own depth colouring says
// whether its smooth values count), together.
std::vector<double> previewRange(const std::vector<MandelbrotView> &views, int width, int height, unsigned threads);
