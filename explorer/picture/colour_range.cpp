// Taking the rank bounds from a sample of the picture's values.
#include "explorer/picture/colour_range.h"

#include <algorithm>

#include "explorer/picture/color_context.h"

namespace {
// Enough values that the bounds are those of the whole picture to well
// within a palette step, few enough that sorting them is quick.
constexpr std::size_t kMaxSample = std::size_t{1} << 18;
} // namespace

std::vector<double> rankBoundsOf(const DepthColouring &colouring, int limit, const int *counts, const float *smooth,
                                 std::size_t cells) {
    const std::size_t stride = cells > kMaxSample ? (cells + kMaxSample - 1) / kMaxSample : 1;
    const bool useSmooth = colouring.smooth && smooth != nullptr;
    std::vector<double> values;
    values.reserve(std::min(cells, kMaxSample));
    for (std::size_t i = 0; i < cells; i += stride) {
        if (counts[i] >= limit)
            continue;
        const double value = useSmooth ? static_cast<double>(smooth[i]) : static_cast<double>(counts[i]);
        if (value == value)
            values.push_back(scaledCount(colouring, value));
    }
    std::vector<double> bounds;
    if (values.empty())
        return bounds;
    std::sort(values.begin(), values.end());
    const int steps = ColorContext::kRankSteps;
    bounds.resize(static_cast<std::size_t>(steps) + 1);
    const std::size_t last = values.size() - 1;
    for (int k = 0; k <= steps; ++k)
        bounds[static_cast<std::size_t>(k)] = values[last * static_cast<std::size_t>(k) / steps];
    return bounds;
}
