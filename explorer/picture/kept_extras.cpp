// Holding and handing out the kept extras.
#include "explorer/picture/kept_extras.h"

// The three arrays are filled and emptied together, so smooth_ answers for all of them: serve
// compares only its size, and at checks only whether it is empty before pointing into each.
void KeptExtras::prepare(std::size_t cells, const DepthColouring &colouring) {
    if (!needsExtras(colouring)) {
        release();
        return;
    }
    try {
        smooth_.assign(cells, 0.0f);
        distance_.assign(cells, 0.0f);
        slope_.assign(cells, 0.0f);
    } catch (...) {
        // A later assign can throw after an earlier one succeeded; releasing all three keeps their
        // sizes equal.
        release();
        throw;
    }
}

bool KeptExtras::serve(std::size_t cells, const DepthColouring &colouring) const {
    return !needsExtras(colouring) || (smooth_.size() == cells && cells > 0);
}

ExtrasRow KeptExtras::at(std::size_t first) {
    if (smooth_.empty())
        return ExtrasRow{};
    return ExtrasRow{&smooth_[first], &distance_[first], &slope_[first]};
}

void KeptExtras::release() {
    smooth_ = std::vector<float>();
    distance_ = std::vector<float>();
    slope_ = std::vector<float>();
}

std::size_t KeptExtras::bytes() const {
    return (smooth_.capacity() + distance_.capacity() + slope_.capacity()) * sizeof(float);
}
