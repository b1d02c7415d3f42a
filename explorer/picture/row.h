// The row routine shared by every renderer: counts and colours one image row.
// Rows are the unit of parallel work; a call touches only its own row's count
// cells and pixels, so workers may run it for distinct rows at the same time.
//
// Counting and colouring are separate passes. Counting with computeCount runs
// the whole row through the active row kernel (row_kernel.h), which gives the
// same counts as computeCount per pixel, only sooner; storedCount leaves the
// cells as they are, which is what it would return. Any other count function is
// called per pixel. If the count function throws, the row's pixels are left as
// they were.
#pragma once

#include <cstdint>

#include "explorer/kernel/count_function.h"
#include "explorer/kernel/escape_extras.h"

class MandelbrotView;
struct ColorContext;

// counts[c] = countFunction(&counts[c], xMap(c), yMap(row), maxIterations) for
// c = 0..width-1 (the cell ends up holding the returned count).
void countRow(const MandelbrotView &view, CountFunction countFunction, int row, int width, int *counts);

// pixels[c] = colors.pixelColor(counts[c]) for c = 0..width-1.
void colorRow(const ColorContext &colors, int width, const int *counts, std::uint32_t *pixels);

// Both passes for one row. counts and pixels point at the row's first cell and
// first pixel; the caller checks that row is within the picture and that both
// hold width entries.
void computeRow(const MandelbrotView &view, const ColorContext &colors, CountFunction countFunction, int row,
                int width, int *counts, std::uint32_t *pixels);

// The depth colourings' extras of a counted row (escape_extras.h), in either
// regime; nothing for arrays that are null.
void extrasOfRow(const MandelbrotView &view, int row, int width, const int *counts, const ExtrasRow &extras);

// pixels[c] = colors.depthPixelColor(counts[c], extras...) for c = 0..width-1;
// an array the colouring does not need may be null.
void colorDepthRow(const ColorContext &colors, int width, const int *counts, const ExtrasRow &extras,
                   std::uint32_t *pixels);

// computeRow with the extras: counted (computeCount) or kept (storedCount)
// along with the counts, then coloured by the depth colouring if it is in use;
// colour = false leaves the pixels to a later colorDepthRow (the automatic
// scale needs the whole picture's values first).
void computeRow(const MandelbrotView &view, const ColorContext &colors, CountFunction countFunction, int row,
                int width, int *counts, const ExtrasRow &extras, std::uint32_t *pixels, bool colour = true);
