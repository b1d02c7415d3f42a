// MandelbrotWindow's renderer (the window's members are spread over the
// files of this folder named in mandelbrot_window.h): it fits the count buffer
// and the bitmap to the window, counts and colours the rows on a thread pool
// (one worker per processor, one row per work item), times it and draws the
// overlay. A deep view's counting is handed to a background job instead
// (deep_rendering.cpp); recolouring always happens here, also while a deep
// picture grows.
#include <windows.h>

#include <new>

#include "explorer/deep/deep_picture.h"
#include "explorer/picture/colour_range.h"
#include "explorer/picture/row.h"
#include "explorer/window/info_overlay.h"
#include "explorer/window/mandelbrot_window.h"
#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"
#include "orvel/threads/clock.h"

void orvel::ProcessorType<int>::process(const int &row)
{
    window->computeRow(row, *this);
}

void MandelbrotWindow::releaseBuffers()
{
    iterationCounts.reset();
    keptExtras.release();
    picture.create(fenlo::Size{});
}

void MandelbrotWindow::fitBuffers(fenlo::Size size)
{
    releaseBuffers();
    refusedSize = kNoRefusedSize;
    if (size.width <= 0 || size.height <= 0)
        return;
    const std::uint64_t pixels = static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
    try {
        if (pixels > kMaxPicturePixels)
            throw std::bad_alloc();
        picture.create(size);
        // Zeroed: a row whose worker failed must not leave unread garbage for
        // a later recolouring.
        iterationCounts.reset(new (std::nothrow) int[pixels]());
        if (!iterationCounts)
            throw std::bad_alloc();
    } catch (const std::exception &) {
        releaseBuffers();
        refusedSize = size;
        // The old picture is gone: the screen must not keep showing it.
        if (exists())
            invalidateWindow();
        throw orvel::LibraryException("Not enough memory for a picture of " + orvel::formatNumber(size.width) +
                                      " x " + orvel::formatNumber(size.height) + " pixels");
    }
}

void MandelbrotWindow::renderPicture(bool force, CountFunction countFunction)
{
    renderPicture(getClientSize(), force, countFunction);
}

void MandelbrotWindow::renderPicture(fenlo::Size size, bool force, CountFunction countFunction)
{
    const std::int32_t startMs = orvel::currentMilliseconds();
    // A picture without pixels has no size at all; so does an empty bitmap.
    if (size.width <= 0 || size.height <= 0)
        size = fenlo::Size{};
    const bool newSize = size != picture.size;
    // The picture of a refused size is empty, so that size keeps differing
    // from it: without the second test every end of a move (even one that
    // left the size alone) and every timer tick would fail and report again.
    if (!force && (!newSize || size == refusedSize))
        return;
    // The new picture will be painted over the rubber band, and a drag begun
    // on the old picture makes no sense on the new one.
    endRubberBand();
    if (newSize)
        countFunction = computeCount;
    // The depth colourings are not coloured by a growing deep picture: with
    // one in use, a deep picture is computed in one go.
    if (depth.inUse() && isComputingDeepPicture())
        countFunction = computeCount;
    // A colouring whose extras were not kept with the counts needs them counted.
    const std::size_t cells = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    if (countFunction != computeCount && !keptExtras.serve(cells, depth))
        countFunction = computeCount;
    // A deep picture still growing is not wanted any more.
    if (countFunction == computeCount)
        stopDeepPicture();
    if (newSize)
        fitBuffers(size);
    if (countFunction == computeCount) {
        try {
            keptExtras.prepare(cells, depth);
        } catch (const std::bad_alloc &) {
            throw orvel::LibraryException("Not enough memory for the colouring values of the picture");
        }
    }

    // The rows are mapped for exactly the buffers being filled.
    MandelbrotView::updateMapping(size.width, size.height);
    if (countFunction == computeCount && preciseRegion && !depth.inUse()) {
        deepPicture.reset();
        startDeepPicture(size, startMs);
        return;
    }
    if (countFunction == computeCount) {
        // Deep views: the reference orbit and its tables, before any row.
        try {
            prepareDeepPicture(*this, orbitCache.get());
        } catch (const std::bad_alloc &) {
            throw orvel::LibraryException("Not enough memory for the reference orbit of " +
                                          orvel::formatNumber(maxIterations) + " iterations");
        }
    }

    RowProcessor context;
    context.window = this;
    context.width = size.width;
    context.height = size.height;
    context.countFunction = countFunction;
    context.colors.prepare(*this);
    context.colourLater = depth.scale == ColourScale::automatic;

    // The overlay's text output may still be queued in GDI; the workers write
    // the same pixels directly.
    GdiFlush();
    {
        RowPool pool(orvel::processorCount(), "Mandelbrot", &context);
        pool.start();
        for (int row = 0; row < size.height; ++row)
            pool.process(row);
        pool.waitForIdle();
        pool.shutdown();
    }
    if (context.colourLater && picture.pixels && iterationCounts) {
        // The automatic scale: its range from every pixel's value, then the colours.
        context.colors.rankBounds = rankBoundsOf(depth, maxIterations, iterationCounts.get(), keptExtras.smooth(), cells);
        for (int row = 0; row < size.height; ++row) {
            const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(size.width);
            colorDepthRow(context.colors, size.width, &iterationCounts[first], keptExtras.at(first),
                          picture.pixels + first);
        }
    }
    const std::int32_t endMs = orvel::currentMilliseconds();
    // The clock wraps at 32 bits; the difference is right across the wrap.
    lastRenderMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(endMs) - static_cast<std::uint32_t>(startMs));
    ++renderCount;

    if (showInfo && picture.pixels)
        drawInfoOverlay(*this, picture, overlayTexts(), size.width, size.height);
}

void MandelbrotWindow::computeRow(int row, const RowProcessor &context)
{
    if (row < 0 || row >= context.height || context.width != picture.size.width)
        return;
    const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(context.width);
    ::computeRow(*this, context.colors, context.countFunction, row, context.width, &iterationCounts[first],
                 keptExtras.at(first), picture.pixels + first, !context.colourLater);
}
