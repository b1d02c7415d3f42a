// Counting and colouring of one image row.
#include "explorer/picture/row.h"

#include <complex>
#include <vector>

#include "explorer/picture/color_context.h"
#include "explorer/deep/deep_extras.h"
#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/kernel/row_kernel.h"
#include "explorer/view/view.h"

void countRow(const MandelbrotView &view, CountFunction countFunction, int row, int width, int *counts) {
    const double ci = view.yMap(static_cast<double>(row));
    const int limit = view.maxIterations;
    if (countFunction == computeCount && view.preciseRegion && view.deepPicture &&
        view.deepPicture->width == width) {
        countDeepRow(*view.deepPicture, row, width, counts);
        return;
    }
    if (countFunction == computeCount) {
        // The whole row at once, with the fastest kernel: same counts, far sooner.
        countRowWith(activeRowKernel(), view.xMap, ci, width, limit, counts);
        return;
    }
    if (countFunction == storedCount)
        return; // each cell already holds what storedCount would return
    for (int column = 0; column < width; ++column) {
        const double cr = view.xMap(static_cast<double>(column));
        counts[column] = countFunction(&counts[column], cr, ci, limit);
    }
}

void colorRow(const ColorContext &colors, int width, const int *counts, std::uint32_t *pixels) {
    // The table lookup of pixelColor, spelled out so that the loop keeps the
    // table in registers.
    const std::uint32_t *table = colors.pixelTable.data();
    const std::size_t tableSize = colors.pixelTable.size();
    for (int column = 0; column < width; ++column) {
        const auto index = static_cast<std::size_t>(static_cast<unsigned>(counts[column]));
        pixels[column] = index < tableSize ? table[index] : colors.computePixelColor(counts[column]);
    }
}

void computeRow(const MandelbrotView &view, const ColorContext &colors, CountFunction countFunction, int row,
                int width, int *counts, std::uint32_t *pixels) {
    countRow(view, countFunction, row, width, counts);
    colorRow(colors, width, counts, pixels);
}

void extrasOfRow(const MandelbrotView &view, int row, int width, const int *counts, const ExtrasRow &extras) {
    if (!extras.wanted())
        return;
    if (view.preciseRegion && view.deepPicture && view.deepPicture->width == width) {
        deepExtrasRow(*view.deepPicture, row, width, counts, extras);
        return;
    }
    extrasRow(view.xMap, view.yMap(static_cast<double>(row)), width, view.maxIterations, counts, extras);
}

void colorDepthRow(const ColorContext &colors, int width, const int *counts, const ExtrasRow &extras,
                   std::uint32_t *pixels) {
    if (!colors.depth.inUse()) {
        colorRow(colors, width, counts, pixels);
        return;
    }
    colors.depthRowColors(width, counts, extras.smooth, extras.distance, extras.slope, pixels);
}

void computeRow(const MandelbrotView &view, const ColorContext &colors, CountFunction countFunction, int row,
                int width, int *counts, const ExtrasRow &extras, std::uint32_t *pixels, bool colour) {
    const bool deep = view.preciseRegion && view.deepPicture && view.deepPicture->width == width;
    if (countFunction == computeCount && !deep && extras.wanted()) {
        // The kernel hands out the extras as it counts: no orbit runs twice.
        countRowWithExtras(activeRowKernel(), view.xMap, view.yMap(static_cast<double>(row)), width,
                           view.maxIterations, counts, extras);
    } else if (countFunction == computeCount && deep && extras.smooth && !extras.distance && !extras.slope) {
        // Smooth values alone go on from where the counting saw each orbit
        // escape; distance and slope still run the orbit again for dz/dc.
        std::vector<std::complex<double>> escapes(static_cast<std::size_t>(width));
        countDeepRow(*view.deepPicture, row, width, counts, escapes.data());
        deepSmoothRow(*view.deepPicture, row, width, counts, escapes.data(), extras.smooth);
    } else {
        countRow(view, countFunction, row, width, counts);
        if (countFunction != storedCount)
            extrasOfRow(view, row, width, counts, extras);
    }
    if (colour)
        colorDepthRow(colors, width, counts, extras, pixels);
}
