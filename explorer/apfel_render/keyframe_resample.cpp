// The box filter. Sums run in a fixed order in doubles, so a frame is the
// same on every machine; a footprint on whole pixels (a frame that falls on
// a keyframe) averages them exactly.
#include "explorer/apfel_render/keyframe_resample.h"

#include <algorithm>
#include <cmath>

AxisSpan spanAt(double fixed, int n, double zoom, double scale) {
    const double point = fixed * n;
    return AxisSpan{point - point / zoom, scale / zoom};
}

AxisTaps::AxisTaps(const AxisSpan &span, int outputs, int sourceSize) {
    first_.resize(outputs);
    inside_.resize(outputs);
    start_.reserve(outputs + 1);
    start_.push_back(0);
    // Rounding may put an edge a hair outside the picture it lies on.
    const double slack = 1e-9 * sourceSize;
    for (int i = 0; i < outputs; ++i) {
        const double from = span.origin + i * span.step, to = span.origin + (i + 1) * span.step;
        inside_[i] = from >= -slack && to <= sourceSize + slack;
        const double a = std::clamp(from, 0.0, static_cast<double>(sourceSize));
        const double b = std::clamp(to, 0.0, static_cast<double>(sourceSize));
        int j = std::min(static_cast<int>(std::floor(a)), sourceSize - 1);
        first_[i] = j;
        if (b <= a) {
            // Wholly outside (only ever for pixels that another keyframe
            // serves): the nearest source pixel stands in.
            weights_.push_back(1.0);
        } else {
            for (; j < sourceSize && j < b; ++j)
                weights_.push_back(std::min(b, j + 1.0) - std::max(a, static_cast<double>(j)));
        }
        start_.push_back(static_cast<int>(weights_.size()));
    }
}

std::uint32_t boxAverage(const std::uint32_t *source, int stride, const AxisTaps &x, int column, const AxisTaps &y,
                         int row) {
    double red = 0, green = 0, blue = 0, total = 0;
    const double *wx = x.weights(column), *wy = y.weights(row);
    const int nx = x.count(column), ny = y.count(row);
    for (int b = 0; b < ny; ++b) {
        const std::uint32_t *line = source + static_cast<std::size_t>(y.first(row) + b) * stride + x.first(column);
        for (int a = 0; a < nx; ++a) {
            const double w = wx[a] * wy[b];
            const std::uint32_t pixel = line[a];
            red += w * ((pixel >> 16) & 0xFF);
            green += w * ((pixel >> 8) & 0xFF);
            blue += w * (pixel & 0xFF);
            total += w;
        }
    }
    const auto channel = [total](double sum) {
        const double value = std::floor(sum / total + 0.5);
        return static_cast<std::uint32_t>(std::clamp(value, 0.0, 255.0));
    };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}
