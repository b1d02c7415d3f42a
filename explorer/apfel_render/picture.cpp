// Off-screen rendering with the explorer's thread pool: the processor of the
// pool is one RowRenderer shared by all workers, each work item one row.
#include "explorer/apfel_render/picture.h"

#include "explorer/picture/color_context.h"
#include "explorer/picture/colour_range.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/picture/row.h"
#include "explorer/view/view.h"
#include "orvel/threads/thread_pool.h"

namespace {

// The work context of one rendering; read-only while the workers run, except
// for the rows each worker writes.
class RowRenderer {
public:
    RowRenderer(const MandelbrotView &view, CountFunction countFunction, Picture &picture, RowListener *listener,
                const std::vector<double> *fixedRange)
        : view_(view), countFunction_(countFunction), picture_(picture), listener_(listener) {
        colors_.prepare(view_);
        if (fixedRange)
            colors_.rankBounds = *fixedRange;
        // The automatic scale's own range needs every row's values first.
        colourLater_ = colors_.depth.scale == ColourScale::automatic && !fixedRange;
    }

    bool colourLater() const { return colourLater_; }

    // The second pass of the automatic scale.
    void colourAll() {
        colors_.rankBounds =
            rankBoundsOf(colors_.depth, view_.maxIterations, picture_.counts.data(),
                         picture_.smooth.empty() ? nullptr : picture_.smooth.data(), picture_.counts.size());
        for (int row = 0; row < picture_.height; ++row) {
            const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(picture_.width);
            colorDepthRow(colors_, picture_.width, &picture_.counts[first], picture_.extrasAt(first),
                          &picture_.pixels[first]);
        }
    }

    void process(const int &row) {
        if (row < 0 || row >= picture_.height)
            return;
        const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(picture_.width);
        computeRow(view_, colors_, countFunction_, row, picture_.width, &picture_.counts[first],
                   picture_.extrasAt(first), &picture_.pixels[first], !colourLater_);
        if (listener_)
            listener_->rowDone();
    }

private:
    const MandelbrotView &view_;
    const CountFunction countFunction_;
    ColorContext colors_;
    Picture &picture_;
    RowListener *const listener_;
    bool colourLater_ = false;
};

using RenderPool = orvel::ThreadPool<int, orvel::PoolThread<RowRenderer>>;

} // namespace

void Picture::resize(int newWidth, int newHeight) {
    if (newWidth < 0 || newHeight < 0)
        newWidth = newHeight = 0;
    if (newWidth == width && newHeight == height)
        return;
    const std::size_t cells = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight);
    counts.assign(cells, 0);
    pixels.assign(cells, 0xFF000000u);
    smooth.clear();
    distance.clear();
    slope.clear();
    width = newWidth;
    height = newHeight;
}

void Picture::fitExtras(const DepthColouring &colouring) {
    const std::size_t cells = counts.size();
    const auto fit = [cells](std::vector<float> &extra, bool wanted) {
        if (!wanted)
            extra = std::vector<float>();
        else if (extra.size() != cells)
            extra.assign(cells, 0.0f);
    };
    fit(smooth, keepSmooth || colouring.needsSmooth());
    fit(distance, keepDistance || colouring.needsDistance());
    fit(slope, colouring.needsSlope());
}

ExtrasRow Picture::extrasAt(std::size_t first) {
    ExtrasRow row;
    row.smooth = smooth.empty() ? nullptr : &smooth[first];
    row.distance = distance.empty() ? nullptr : &distance[first];
    row.slope = slope.empty() ? nullptr : &slope[first];
    return row;
}

void renderPicture(const MandelbrotView &view, CountFunction countFunction, unsigned threads, Picture &picture,
                   RowListener *listener, const std::vector<double> *fixedRange) {
    MandelbrotView mapped = view;
    mapped.updateMapping(picture.width, picture.height);
    if (countFunction == computeCount)
        prepareDeepPicture(mapped);
    picture.fitExtras(view.depth);
    RowRenderer renderer(mapped, countFunction, picture, listener, fixedRange);
    {
        RenderPool pool(threads, "Mandelbrot", &renderer);
        pool.start();
        for (int row = 0; row < picture.height; ++row)
            pool.process(row);
        pool.waitForIdle();
        pool.shutdown();
    }
    if (renderer.colourLater())
        renderer.colourAll();
}
