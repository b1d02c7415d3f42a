// Off-screen rendering with the explorer's thread pool: the processor of the
// pool is one RowRenderer shared by all workers, each work item one row.
#include "explorer/apfel_render/picture.h"

#include "explorer/picture/color_context.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/picture/row.h"
#include "explorer/view/view.h"
#include "orvel/threads/thread_pool.h"

namespace {

// The work context of one rendering; read-only while the workers run, except
// for the rows each worker writes.
class RowRenderer {
public:
    RowRenderer(const MandelbrotView &view, CountFunction countFunction, Picture &picture, RowListener *listener)
        : view_(view), countFunction_(countFunction), picture_(picture), listener_(listener) {
        colors_.prepare(view_);
    }

    void process(const int &row) {
        if (row < 0 || row >= picture_.height)
            return;
        const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(picture_.width);
        computeRow(view_, colors_, countFunction_, row, picture_.width, &picture_.counts[first],
                   &picture_.pixels[first]);
        if (listener_)
            listener_->rowDone();
    }

private:
    const MandelbrotView &view_;
    const CountFunction countFunction_;
    ColorContext colors_;
    Picture &picture_;
    RowListener *const listener_;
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
    width = newWidth;
    height = newHeight;
}

void renderPicture(const MandelbrotView &view, CountFunction countFunction, unsigned threads, Picture &picture,
                   RowListener *listener) {
    MandelbrotView mapped = view;
    mapped.updateMapping(picture.width, picture.height);
    if (countFunction == computeCount)
        prepareDeepPicture(mapped);
    RowRenderer renderer(mapped, countFunction, picture, listener);
    RenderPool pool(threads, "Mandelbrot", &renderer);
    pool.start();
    for (int row = 0; row < picture.height; ++row)
        pool.process(row);
    pool.waitForIdle();
    pool.shutdown();
}
