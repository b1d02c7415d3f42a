// Everything the rows of a deep picture share: the reference orbit (of the
// region's centre, in high precision), the bilinear approximation table, and
// the pixel grid as offsets from the reference in FloatExp. It is made once
// per picture on the rendering thread and only read by the workers.
//
// Pixel (c, r) stands for xMin + c*(xMax - xMin)/width + i*(yMax - r*(yMax -
// yMin)/height), the top-left-corner rule of the double regime; its offset
// from the reference is offsetX + c*stepX + i*(offsetY - r*stepY), where the
// offsets and steps are the exact differences rounded once to FloatExp.
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

#include "explorer/deep/bla_table.h"
#include "explorer/deep/float_exp.h"

class MandelbrotView;
struct OrbitMonitor;
struct PreciseRegion;

class DeepPicture {
public:
    int width = 0;
    int height = 0;
    int limit = 0;
    std::vector<std::complex<double>> orbit; // z[0..orbitLast]
    int orbitLast = 0;
    BlaTable bla;
    bool useBla = true;
    FloatExp offsetX, stepX, offsetY, stepY;
    // Precision the reference orbit was iterated with, in bits.
    int orbitBits = 0;

    // The table's gate (bla_table.h), or null when no table is used.
    const double *blaGate() const { return useBla && !bla.empty() ? bla.gate() : nullptr; }

    // The offset of pixel (column, row) from the reference point.
    ComplexExp pixelOffset(int column, int row) const { return {columnOffset(column), rowOffset(row)}; }
    // Its two parts, for loops that keep one of them.
    FloatExp columnOffset(int column) const { return offsetX + FloatExp(static_cast<double>(column)) * stepX; }
    FloatExp rowOffset(int row) const { return offsetY - FloatExp(static_cast<double>(row)) * stepY; }
    // Bytes of the orbit and the table.
    std::size_t bytes() const;
};

// Makes the picture for region at width x height pixels and the given limit.
// Without useBla the table stays empty (for comparisons). Throws
// std::bad_alloc when orbit or table cannot be had.
// With a monitor, its stop can end the orbit early; the result is then null.
std::shared_ptr<DeepPicture> buildDeepPicture(const PreciseRegion &region, int width, int height, int limit,
                                              bool useBla = true, OrbitMonitor *monitor = nullptr);

// For the renderers, after updateMapping and before the rows are counted:
// in the deep regime makes view.deepPicture for the mapping's size and the
// view's limit; in the double regime drops it. std::bad_alloc as above.
void prepareDeepPicture(MandelbrotView &view);
