// The depth colourings' extras kept beside a picture's counts (the window's
// count buffer), so that switching between colourings recolours the picture
// instead of counting it again. Once any colouring needs extras, all three
// are computed (they come from the same pass over each escaped orbit): 12
// bytes per pixel beside the counts' 4.
#pragma once

#include <cstddef>
#include <vector>

#include "explorer/colour/depth_colouring.h"
#include "explorer/kernel/escape_extras.h"

class KeptExtras {
public:
    // Before the counts of `cells` pixels are computed: holds room for the
    // extras if the colouring needs any, and nothing otherwise. Throws
    // std::bad_alloc (nothing then kept).
    void prepare(std::size_t cells, const DepthColouring &colouring);
    // Whether the kept extras serve the colouring for `cells` pixels (true
    // when it needs none): a change to it then only recolours.
    bool serve(std::size_t cells, const DepthColouring &colouring) const;
    // The rows' arrays from cell `first` (all null when nothing is kept).
    ExtrasRow at(std::size_t first);
    const float *smooth() const { return smooth_.empty() ? nullptr : smooth_.data(); }
    void release();
    std::size_t bytes() const;

private:
    std::vector<float> smooth_;
    std::vector<float> distance_;
    std::vector<float> slope_;
};

// Whether a colouring reads any extras.
inline bool needsExtras(const DepthColouring &c) {
    return c.needsSmooth() || c.needsDistance() || c.needsSlope();
}
