// The measured work itself. Every function computes exactly the counts of the
// plain loop; they differ only in how.
#include "workloads.h"

#include <algorithm>

#include "explorer/picture/color_context.h"
#include "explorer/kernel/count_function.h"
#include "explorer/picture/row.h"
#include "orvel/threads/thread_pool.h"

namespace {

// A pool processor whose work item is a band of rows.
class BandRenderer {
public:
    BandRenderer(const MandelbrotView &view, int rowsPerItem, Picture &picture)
        : view_(view), rowsPerItem_(rowsPerItem), picture_(picture) {
        colors_.prepare(view_);
    }

    void process(const int &band) {
        const int end = std::min((band + 1) * rowsPerItem_, picture_.height);
        for (int row = band * rowsPerItem_; row < end; ++row) {
            const std::size_t first = static_cast<std::size_t>(row) * picture_.width;
            computeRow(view_, colors_, computeCount, row, picture_.width, &picture_.counts[first],
                       &picture_.pixels[first]);
        }
    }

private:
    const MandelbrotView &view_;
    const int rowsPerItem_;
    ColorContext colors_;
    Picture &picture_;
};

// Answers each wake-up by setting the caller's event.
class Echo : public orvel::Thread {
public:
    explicit Echo(orvel::Event &reply) : reply_(reply) {}

    void run() override {
        while (!isTerminateRequested()) {
            if (wakeEvent.wait(orvel::os::infiniteWait) && !isTerminateRequested())
                reply_.set();
        }
    }

private:
    orvel::Event &reply_;
};

int plainEscapeTime(double cr, double ci, int maxIterations) {
    double x = 0.0, y = 0.0, xx = 0.0, yy = 0.0;
    int n = 0;
    while (n < maxIterations && xx + yy <= 4.0) {
        const double nextX = (xx - yy) + cr;
        const double nextY = 2.0 * x * y + ci;
        x = nextX;
        y = nextY;
        xx = x * x;
        yy = y * y;
        ++n;
    }
    return n;
}

} // namespace

MandelbrotView Scene::view() const {
    MandelbrotView view;
    view.maxIterations = maxIterations;
    view.updateMapping(width, height);
    view.setRegion(region);
    return view;
}

std::int64_t sumOfCounts(const std::vector<int> &counts) {
    std::int64_t sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

std::int64_t countPlain(const Scene &scene, std::vector<int> &counts) {
    const MandelbrotView view = scene.view();
    counts.resize(static_cast<std::size_t>(scene.width) * scene.height);
    for (int row = 0; row < scene.height; ++row) {
        const double ci = view.yMap(row);
        for (int column = 0; column < scene.width; ++column)
            counts[static_cast<std::size_t>(row) * scene.width + column] =
                plainEscapeTime(view.xMap(column), ci, scene.maxIterations);
    }
    return sumOfCounts(counts);
}

std::int64_t countWithKernel(RowKernel kernel, const Scene &scene, std::vector<int> &counts) {
    const MandelbrotView view = scene.view();
    counts.resize(static_cast<std::size_t>(scene.width) * scene.height);
    for (int row = 0; row < scene.height; ++row)
        countRowWith(kernel, view.xMap, view.yMap(row), scene.width, scene.maxIterations,
                     &counts[static_cast<std::size_t>(row) * scene.width]);
    return sumOfCounts(counts);
}

std::int64_t renderPlain(const Scene &scene, Picture &picture) {
    const MandelbrotView view = scene.view();
    ColorContext colors;
    colors.prepare(view);
    picture.resize(scene.width, scene.height);
    for (int row = 0; row < scene.height; ++row) {
        const double ci = view.yMap(row);
        for (int column = 0; column < scene.width; ++column) {
            const std::size_t cell = static_cast<std::size_t>(row) * scene.width + column;
            picture.counts[cell] = plainEscapeTime(view.xMap(column), ci, scene.maxIterations);
            picture.pixels[cell] = colors.computePixelColor(picture.counts[cell]);
        }
    }
    return sumOfCounts(picture.counts);
}

std::int64_t renderFast(const Scene &scene, unsigned threads, Picture &picture) {
    picture.resize(scene.width, scene.height);
    renderPicture(scene.view(), computeCount, threads, picture);
    return sumOfCounts(picture.counts);
}

std::int64_t renderFastInBands(const Scene &scene, unsigned threads, int rowsPerItem, Picture &picture) {
    picture.resize(scene.width, scene.height);
    const MandelbrotView view = scene.view();
    BandRenderer renderer(view, rowsPerItem, picture);
    orvel::ThreadPool<int, orvel::PoolThread<BandRenderer>> pool(threads, "Mandelbrot", &renderer);
    pool.start();
    for (int band = 0; band * rowsPerItem < scene.height; ++band)
        pool.process(band);
    pool.waitForIdle();
    pool.shutdown();
    return sumOfCounts(picture.counts);
}

void wakeUpRoundTrips(int count) {
    orvel::Event reply;
    Echo echo(reply);
    echo.start("Echo");
    for (int i = 0; i < count; ++i) {
        echo.wake();
        reply.wait(orvel::os::infiniteWait);
    }
    echo.stopAndWait();
    orvel::Thread::removeFinishedThreads();
}

void recolour(const Scene &scene, unsigned threads, Picture &picture) {
    renderPicture(scene.view(), storedCount, threads, picture);
}
