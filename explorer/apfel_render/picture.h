// A picture computed off-screen: the iteration count and the 0xAARRGGBB pixel
// of every point, rendered exactly as the explorer window renders its bitmap
// (the same row routine on the same thread pool, one row per work item).
// The headless renderer and the benchmarks use it.
#pragma once

#include <cstdint>
#include <vector>

#include "explorer/colour/depth_colouring.h"

#include "explorer/kernel/count_function.h"
#include "explorer/kernel/escape_extras.h"

class MandelbrotView;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<int> counts;           // row-major, row 0 at the top
    std::vector<std::uint32_t> pixels; // same layout, 0xAARRGGBB
    // The depth colourings' extras (escape_extras.h), same layout; each is
    // filled when the view's colouring needs it or its keep flag is set, and
    // empty otherwise. 4 bytes per pixel each.
    std::vector<float> smooth;
    std::vector<float> distance; // in pixels
    std::vector<float> slope;
    bool keepSmooth = false;
    bool keepDistance = false;

    // Sizes the extras for the colouring (and the keep flags); unused ones
    // are dropped.
    void fitExtras(const DepthColouring &colouring);
    // Pointers into the extras at cell `first` (null where empty).
    ExtrasRow extrasAt(std::size_t first);

    // Sets the size; a new size drops the counts (zero) and pixels (black).
    void resize(int newWidth, int newHeight);
};

// Told about every finished row, on whichever thread finished it.
class RowListener {
public:
    virtual ~RowListener() = default;
    virtual void rowDone() = 0;
};

// Renders view at the picture's size with a pool of `threads` workers (0: all
// rows in the calling thread). computeCount counts every point afresh;
// storedCount only recolours the picture's counts. The view's own mapping is
// left alone: the rows are mapped for the picture's size.
// The automatic colour scale takes its range from the picture's own values
// after every row is counted, unless fixedRange gives one (ColorContext::
// rankBounds; movies and posters share one).
void renderPicture(const MandelbrotView &view, CountFunction countFunction, unsigned threads, Picture &picture,
                   RowListener *listener = nullptr, const std::vector<double> *fixedRange = nullptr);
