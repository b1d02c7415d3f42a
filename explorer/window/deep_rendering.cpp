// MandelbrotWindow's deep pictures (the window's members are spread over the
// files of this folder named in mandelbrot_window.h): computed in passes by a
// background job (ProgressivePicture), taken over block by block whenever the
// job posts news, coloured here on the window's thread and shown at once. The
// window's own counts and bitmap are touched by no other thread, so painting,
// recolouring, export and copy work on them at any moment.
//
// While a picture grows, the overlay's time line shows how much of it is done
// and the time since the input; when it is finished, its time as always.
#include <windows.h>

#include <algorithm>
#include <new>

#include "explorer/picture/color_context.h"
#include "explorer/picture/progressive_picture.h"
#include "explorer/picture/row.h"
#include "explorer/view/deep_region.h"
#include "explorer/window/info_overlay.h"
#include "explorer/window/mandelbrot_window.h"
#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"
#include "orvel/threads/clock.h"

namespace {

// The reference orbit's progress is shown only when it takes longer than
// this: a short one would only flicker.
constexpr std::uint32_t kQuietOrbitMs = 100;

// The rows under the overlay's time line (it starts at row 5, one line of
// the stock fixed font high).
constexpr int kTimeLineRows = 24;

std::int32_t since(std::int32_t startMs)
{
    return static_cast<std::int32_t>(orvel::millisecondsSince(startMs));
}

orvel::STRING percent(std::int64_t part, std::int64_t whole)
{
    const std::int64_t share = whole > 0 ? part * 100 / whole : 100;
    return orvel::formatNumber(static_cast<int>(share)) + "%";
}

orvel::STRING progressText(const ProgressivePicture::Progress &progress, std::int32_t elapsedMs)
{
    const orvel::STRING time = orvel::formatNumber(elapsedMs) + "ms";
    if (progress.phase == ProgressivePicture::Phase::orbit)
        return "orbit " + percent(progress.orbitDone, progress.limit) + ", " + time;
    return percent(progress.pixelsDone, progress.pixels) + ", " + time;
}

}  // namespace

void MandelbrotWindow::startDeepPicture(fenlo::Size size, std::int32_t startMs)
{
    stopDeepPicture();
    std::shared_ptr<ProgressivePicture> progressive;
    try {
        progressive = std::make_shared<ProgressivePicture>(*preciseRegion, size.width, size.height, maxIterations);
    } catch (const std::bad_alloc &) {
        throw orvel::LibraryException("Not enough memory for a picture of " + orvel::formatNumber(size.width) +
                                      " x " + orvel::formatNumber(size.height) + " pixels");
    }
    if (exists())
        progressive->setNotify(deepWork.notifier(handle));
    progressive->setOrbitCache(orbitCache);
    deepProgress = progressive;
    deepStartMs = startMs;
    timeLine = progressText(progressive->progress(), 0);
    timeNote = orvel::STRING();
    const unsigned threads = orvel::processorCount();
    deepWork.start("Picture",
                   [progressive, threads](const std::atomic<bool> &stop) { progressive->run(stop, threads); });
}

void MandelbrotWindow::stopDeepPicture()
{
    deepWork.stop();
    deepProgress.reset();
    timeLine = orvel::STRING();
    timeNote = orvel::STRING();
}

void MandelbrotWindow::collectDeepPicture()
{
    const int width = picture.size.width;
    if (!deepProgress || !picture.pixels || !iterationCounts || width != deepProgress->width() ||
        picture.size.height != deepProgress->height())
        return;
    // The overlay's text output may still be queued in GDI; the pixels are
    // written directly.
    GdiFlush();
    ColorContext colors;
    colors.prepare(*this);
    deepProgress->collect(iterationCounts.get(), [&](int firstRow, int rowCount) {
        for (int row = firstRow; row < firstRow + rowCount; ++row) {
            const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
            colorRow(colors, width, &iterationCounts[first], picture.pixels + first);
        }
    });
}

void MandelbrotWindow::updateDeepPicture()
{
    deepWork.clearStopped();
    if (!deepProgress)
        return;
    collectDeepPicture();
    const ProgressivePicture::Progress progress = deepProgress->progress();
    const std::int32_t elapsedMs = since(deepStartMs);
    if (progress.phase == ProgressivePicture::Phase::failed) {
        stopDeepPicture();
        throw orvel::LibraryException("Not enough memory for the reference orbit of " +
                                      orvel::formatNumber(maxIterations) + " iterations");
    }
    if (progress.phase == ProgressivePicture::Phase::done && deepProgress->collectedAll()) {
        deepWork.finish();
        deepProgress.reset();
        timeLine = orvel::STRING();
        timeNote = orvel::STRING();
        lastRenderMs = elapsedMs;
        ++renderCount;
    } else if (progress.phase == ProgressivePicture::Phase::orbit &&
               static_cast<std::uint32_t>(elapsedMs) < kQuietOrbitMs) {
        return;
    } else {
        timeLine = progressText(progress, elapsedMs);
    }
    redrawOverlay();
    invalidateWindow();
}

void MandelbrotWindow::handleUserMessage30(LPARAM lParam)
{
    if (lParam == deepWork.tag())
        updateDeepPicture();
    else if (lParam == minibrotWork.tag())
        updateMinibrotSearch();
}

void MandelbrotWindow::finishDeepPicture()
{
    if (!deepProgress)
        return;
    if (orvel::BackgroundJob *job = deepWork.current())
        job->wait();
    updateDeepPicture();
}

bool MandelbrotWindow::haltDeepPicture()
{
    if (!deepProgress)
        return false;
    collectDeepPicture();
    const orvel::STRING line = "stopped at " + progressText(deepProgress->progress(), since(deepStartMs));
    stopDeepPicture();
    timeLine = line;
    redrawOverlay();
    invalidateWindow();
    return true;
}

void MandelbrotWindow::noteIncompletePicture(const char *what)
{
    if (!deepProgress)
        return;
    timeNote = orvel::STRING(" (") + what + " at " + percent(deepProgress->progress().pixelsDone,
                                                            deepProgress->progress().pixels) + ")";
    redrawOverlay();
    invalidateWindow();
}

OverlayTexts MandelbrotWindow::overlayTexts() const
{
    OverlayTexts texts = makeOverlayTexts(*this, lastRenderMs);
    if (!timeLine.isEmpty())
        texts.lines[0] = timeLine + timeNote;
    if (!minibrotLine.isEmpty())
        texts.lines[0] = minibrotLine;
    return texts;
}

orvel::STRING MandelbrotWindow::overlayTimeLine() const
{
    return overlayTexts().lines[0];
}

void MandelbrotWindow::redrawOverlay()
{
    const fenlo::Size size = picture.size;
    if (!showInfo || !picture.pixels || !iterationCounts || !exists())
        return;
    GdiFlush();
    ColorContext colors;
    colors.prepare(*this);
    const int rows = std::min(kTimeLineRows, size.height);
    for (int row = 0; row < rows; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(size.width);
        colorRow(colors, size.width, &iterationCounts[first], picture.pixels + first);
    }
    drawInfoOverlay(*this, picture, overlayTexts(), size.width, size.height);
}
