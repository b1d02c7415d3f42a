// Area rendering on the explorer's thread pool, one output row per work item:
// the item counts and colours the row's N sample rows and averages them.
#include "explorer/apfel_render/area_render.h"

#include <stdexcept>
#include <vector>

#include "explorer/apfel_render/preview_range.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/picture/color_context.h"
#include "explorer/picture/row.h"
#include "explorer/view/view.h"
#include "orvel/threads/thread_pool.h"

namespace {

class AreaRowRenderer {
public:
    AreaRowRenderer(const MandelbrotView &sampleView, int samples, Picture &picture, RowListener *listener,
                    const std::vector<double> &range)
        : view_(sampleView), samples_(samples), picture_(picture), listener_(listener) {
        colors_.prepare(view_);
        colors_.rankBounds = range;
    }

    void process(const int &row) {
        if (row < 0 || row >= picture_.height)
            return;
        const int n = samples_;
        const int sampleWidth = picture_.width * n;
        const std::size_t rowCells = static_cast<std::size_t>(sampleWidth);
        std::vector<int> counts(rowCells * static_cast<std::size_t>(n));
        std::vector<std::uint32_t> colors(counts.size());
        // The extras of the samples, where the colouring or the picture wants them.
        const DepthColouring &depth = view_.depth;
        std::vector<float> smooth(depth.needsSmooth() || !picture_.smooth.empty() ? counts.size() : 0);
        std::vector<float> distance(depth.needsDistance() || !picture_.distance.empty() ? counts.size() : 0);
        std::vector<float> slope(depth.needsSlope() ? counts.size() : 0);
        for (int j = 0; j < n; ++j) {
            const std::size_t at = rowCells * j;
            ExtrasRow extras;
            extras.smooth = smooth.empty() ? nullptr : &smooth[at];
            extras.distance = distance.empty() ? nullptr : &distance[at];
            extras.slope = slope.empty() ? nullptr : &slope[at];
            computeRow(view_, colors_, computeCount, row * n + j, sampleWidth, &counts[at], extras, &colors[at]);
        }

        const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(picture_.width);
        const std::uint32_t area = static_cast<std::uint32_t>(n * n);
        for (int c = 0; c < picture_.width; ++c) {
            std::uint32_t red = 0, green = 0, blue = 0;
            for (int j = 0; j < n; ++j) {
                const std::uint32_t *sample = &colors[rowCells * j + static_cast<std::size_t>(c) * n];
                for (int i = 0; i < n; ++i) {
                    red += (sample[i] >> 16) & 0xFF;
                    green += (sample[i] >> 8) & 0xFF;
                    blue += sample[i] & 0xFF;
                }
            }
            red = (red + area / 2) / area;
            green = (green + area / 2) / area;
            blue = (blue + area / 2) / area;
            picture_.pixels[first + c] = 0xFF000000u | red << 16 | green << 8 | blue;
            const std::size_t topLeft = static_cast<std::size_t>(c) * n;
            picture_.counts[first + c] = counts[topLeft];
            // Distances in sample pixels, as the picture's pixels are n samples wide.
            if (!picture_.smooth.empty())
                picture_.smooth[first + c] = smooth[topLeft];
            if (!picture_.distance.empty())
                picture_.distance[first + c] = distance[topLeft] / static_cast<float>(n);
            if (!picture_.slope.empty())
                picture_.slope[first + c] = slope[topLeft];
        }
        if (listener_)
            listener_->rowDone();
    }

private:
    const MandelbrotView &view_;
    const int samples_;
    ColorContext colors_;
    Picture &picture_;
    RowListener *const listener_;
};

using AreaPool = orvel::ThreadPool<int, orvel::PoolThread<AreaRowRenderer>>;

} // namespace

PictureArea wholePicture(int width, int height) {
    return PictureArea{width, height, 0, 0, width, height};
}

void renderArea(const MandelbrotView &view, const PictureArea &area, int samples, unsigned threads, Picture &picture,
                RowListener *listener, const std::vector<double> *fixedRange, const DeepPicture *reference) {
    if (samples < 1 || samples > kMaxSamples)
        throw std::invalid_argument("samples per pixel side must be 1 to " + std::to_string(kMaxSamples));
    if (area.left < 0 || area.top < 0 || area.width < 0 || area.height < 0 ||
        area.left + area.width > area.wholeWidth || area.top + area.height > area.wholeHeight)
        throw std::invalid_argument("the area lies outside the picture");
    picture.resize(area.width, area.height);

    // The maps of the whole sample picture; then sample column c of the area
    // is whole column c + left * N because (c - (-left * N)) is exact, and
    // likewise for rows, whose map runs from the bottom edge upwards.
    MandelbrotView sampleView = view;
    sampleView.updateMapping(area.wholeWidth * samples, area.wholeHeight * samples);
    sampleView.xMap.srcMin = -static_cast<double>(area.left) * samples;
    sampleView.yMap.srcMin = static_cast<double>(area.wholeHeight - area.top) * samples;
    sampleView.deepPicture.reset();
    if (view.preciseRegion) {
        const int wholeWidth = area.wholeWidth * samples, wholeHeight = area.wholeHeight * samples;
        const bool whole = area.width == area.wholeWidth && area.height == area.wholeHeight;
        if (!reference && whole) {
            sampleView.deepPicture = buildDeepPicture(*view.preciseRegion, wholeWidth, wholeHeight, view.maxIterations);
        } else {
            std::shared_ptr<const DeepPicture> own;
            if (!reference) {
                own = buildDeepPicture(*view.preciseRegion, wholeWidth, wholeHeight, view.maxIterations);
                reference = own.get();
            }
            sampleView.deepPicture =
                deepPictureOn(*reference, *view.preciseRegion, wholeWidth, wholeHeight, area.left * samples,
                              area.top * samples, area.width * samples, area.height * samples, view.maxIterations);
        }
    }

    picture.fitExtras(view.depth);
    std::vector<double> range;
    if (fixedRange)
        range = *fixedRange;
    else if (view.depth.scale == ColourScale::automatic)
        range = previewRange({view}, area.wholeWidth, area.wholeHeight, threads);
    AreaRowRenderer renderer(sampleView, samples, picture, listener, range);
    AreaPool pool(threads, "Mandelbrot", &renderer);
    pool.start();
    for (int row = 0; row < picture.height; ++row)
        pool.process(row);
    pool.waitForIdle();
    pool.shutdown();
}
