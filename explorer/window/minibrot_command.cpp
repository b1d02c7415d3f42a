// The minibrot key. In the double regime the search takes a few milliseconds
// and runs here on the window's thread. In the deep regime it may take
// seconds, so it runs as a background job the way deep pictures do: the
// window goes on painting and taking input, the overlay's time line says how
// long it has searched, Escape or any change of view stops it, and its news
// (a message like the deep picture's, with its own tag) applies the zoom.
#include <atomic>
#include <exception>

#include "explorer/minibrot/minibrot_zoom.h"
#include "explorer/view/deep_region.h"
#include "explorer/window/info_overlay.h"
#include "explorer/window/mandelbrot_window.h"
#include "orvel/core/numbers.h"
#include "orvel/threads/clock.h"

namespace {

// How often a running search sends news, for the overlay's elapsed time.
constexpr std::uint32_t kSearchNewsMs = 250;

}  // namespace

// What the worker is handed and hands back: a copy of the view to search and
// zoom, and the outcome. The window reads both only once the job has ended.
struct MandelbrotWindow::MinibrotSearchJob {
    MandelbrotView view;
    MinibrotZoom zoom;
    std::exception_ptr failure;
    // Set before the last news: the job's thread may not have ended when
    // that news arrives, so its own end cannot be what the window looks at.
    std::atomic<bool> done{false};
};

void MandelbrotWindow::zoomToMinibrotCommand()
{
    stopMinibrotSearch();
    if (!preciseRegion) {
        showMinibrotZoom(zoomToMinibrot(*this));
        return;
    }
    auto job = std::make_shared<MinibrotSearchJob>();
    job->view = *this;
    const std::function<void()> notify = exists() ? minibrotWork.notifier(handle) : std::function<void()>();
    minibrotSearch = job;
    minibrotStartMs = orvel::currentMilliseconds();
    minibrotLine = "Minibrot search, 0ms";
    minibrotWork.start("Minibrot", [job, notify](const std::atomic<bool> &stop) {
        std::int32_t lastNews = orvel::currentMilliseconds();
        try {
            job->zoom = zoomToMinibrot(job->view, kMinibrotFrameFactor, [&] {
                if (notify && orvel::millisecondsSince(lastNews) >= kSearchNewsMs) {
                    lastNews = orvel::currentMilliseconds();
                    notify();
                }
                return stop.load();
            });
        } catch (...) {
            job->failure = std::current_exception();
        }
        job->done.store(true, std::memory_order_release);
        if (notify)
            notify();
    });
    redrawOverlay();
    invalidateWindow();
}

void MandelbrotWindow::showMinibrotZoom(const MinibrotZoom &zoom)
{
    if (zoom.changed) {
        updateMapping();
        renderWithComputing();
    } else if (preciseRegion) {
        // The deep picture may still be growing: only the overlay changes.
        redrawOverlay();
        invalidateWindow();
    } else {
        renderWithRecoloring();
    }
    if (showInfo && picture.pixels)
        drawOverlayNote(*this, picture, orvel::STRING(zoom.note.c_str()));
}

void MandelbrotWindow::updateMinibrotSearch()
{
    minibrotWork.clearStopped();
    if (!minibrotSearch)
        return;
    if (!minibrotSearch->done.load(std::memory_order_acquire)) {
        minibrotLine = "Minibrot search, " +
                       orvel::formatNumber(static_cast<std::int32_t>(orvel::millisecondsSince(minibrotStartMs))) +
                       "ms";
        redrawOverlay();
        invalidateWindow();
        return;
    }
    const std::shared_ptr<MinibrotSearchJob> done = minibrotSearch;
    const std::exception_ptr failure = done->failure;
    minibrotWork.finish();
    minibrotSearch.reset();
    minibrotLine = orvel::STRING();
    if (failure) {
        redrawOverlay();
        invalidateWindow();
        std::rethrow_exception(failure);
    }
    MinibrotZoom zoom = done->zoom;
    if (zoom.changed) {
        zoom.changed = setPreciseRegion(*this, currentRegion(done->view));
        if (zoom.changed)
            setMaxIterations(done->view.maxIterations);
    }
    showMinibrotZoom(zoom);
}

void MandelbrotWindow::finishMinibrotSearch()
{
    if (!minibrotSearch)
        return;
    if (orvel::BackgroundJob *job = minibrotWork.current())
        job->wait();
    updateMinibrotSearch();
}

bool MandelbrotWindow::haltMinibrotSearch()
{
    if (!minibrotSearch)
        return false;
    stopMinibrotSearch();
    redrawOverlay();
    invalidateWindow();
    if (showInfo && picture.pixels)
        drawOverlayNote(*this, picture, "Minibrot: search stopped");
    return true;
}

void MandelbrotWindow::stopMinibrotSearch()
{
    minibrotWork.stop();
    minibrotSearch.reset();
    minibrotLine = orvel::STRING();
}
