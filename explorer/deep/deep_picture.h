// Everything the rows of a deep picture share: the reference orbit (of a
// point chosen from the region alone, reference_point.h, in high precision), the bilinear approximation table, and
// the pixel grid as offsets from the reference in FloatExp. It is made once
// per picture on the rendering thread and only read by the workers.
//
// Pixel (c, r) stands for xMin + c*(xMax - xMin)/width + i*(yMax - r*(yMax -
// yMin)/height), the top-left-corner rule of the double regime; its offset
// from the reference is offsetX + c*stepX + i*(offsetY - r*stepY), where the
// offsets and steps are the exact differences rounded once to FloatExp.
//
// Several pictures may share one reference (the frames of a zoom movie, the
// tiles of a poster): the reference is then made once (buildDeepReference),
// and each picture holds the same orbit and, where it reaches far enough, the
// same table (both immutable once built, so shared rather than copied: at a
// limit of millions a copy per frame would double the memory), and gets its
// own pixel grid (deepPictureOn). A picture that is part of a larger grid (a tile) keeps the
// larger grid's offsets and steps and counts its columns and rows from an
// origin inside it, so that its pixels are bit for bit those of the whole.
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

#include "explorer/deep/bla_table.h"
#include "explorer/deep/float_exp.h"
#include "explorer/view/deep_number.h"

class MandelbrotView;
class StepBounds;
class OrbitCache;
struct OrbitMonitor;
struct PreciseRegion;

class DeepPicture {
public:
    int width = 0;
    int height = 0;
    int limit = 0;
    // z[0..orbitLast] (possibly more: the rest of a longer shared orbit,
    // which this picture never reads).
    std::shared_ptr<const std::vector<std::complex<double>>> orbit;
    int orbitLast = 0;
    std::shared_ptr<const BlaTable> bla; // null: none yet
    bool useBla = true;
    FloatExp offsetX, stepX, offsetY, stepY;
    // Precision the reference orbit was iterated with, in bits.
    int orbitBits = 0;
    // The reference point as iterated.
    DeepReal referenceX, referenceY;
    // The largest |dc| the table was built for.
    FloatExp blaReach;
    // The vector loop's block bounds for this picture's pixels (null: the
    // loop works out bounds of its own for each row).
    std::shared_ptr<const StepBounds> stepBounds;
    // Pixel (column, row) is pixel (column + columnOrigin, row + rowOrigin)
    // of the grid the offsets and steps describe.
    int columnOrigin = 0;
    int rowOrigin = 0;

    // The table's gate (bla_table.h), or null when no table is used.
    const double *blaGate() const { return useBla && bla && !bla->empty() ? bla->gate() : nullptr; }
    // z[0], z[1], ...; null before an orbit is made.
    const std::complex<double> *orbitData() const { return orbit ? orbit->data() : nullptr; }

    // The offset of pixel (column, row) from the reference point.
    ComplexExp pixelOffset(int column, int row) const { return {columnOffset(column), rowOffset(row)}; }
    // Its two parts, for loops that keep one of them.
    FloatExp columnOffset(int column) const {
        return offsetX + FloatExp(static_cast<double>(column + columnOrigin)) * stepX;
    }
    FloatExp rowOffset(int row) const { return offsetY - FloatExp(static_cast<double>(row + rowOrigin)) * stepY; }
    // Bytes of the orbit, the table and the step bounds (counted whole even
    // where shared).
    std::size_t bytes() const;
};

// Makes the picture for region at width x height pixels and the given limit.
// Without useBla the table stays empty (for comparisons). Throws
// std::bad_alloc when orbit or table cannot be had.
// With a monitor, its stop can end the orbit early; the result is then null.
// With a cache, the orbit is taken from it where it can be (the same counts).
std::shared_ptr<DeepPicture> buildDeepPicture(const PreciseRegion &region, int width, int height, int limit,
                                              bool useBla = true, OrbitMonitor *monitor = nullptr,
                                              OrbitCache *cache = nullptr);

// A reference for pictures to share: the orbit of (cx, cy) up to limit
// iterations with at least `bits` fraction bits, and no pixel grid or table
// yet. std::bad_alloc as above.
std::shared_ptr<DeepPicture> buildDeepReference(const DeepReal &cx, const DeepReal &cy, int bits, int limit,
                                                OrbitMonitor *monitor = nullptr, OrbitCache *cache = nullptr);

// The largest offset from reference's point of any pixel of region's grid at
// width x height (one of its corners): what a table must reach.
FloatExp referenceReach(const DeepPicture &reference, const PreciseRegion &region, int width, int height);

// Builds reference's table for pixels with |dc| <= reach.
void buildReferenceTable(DeepPicture &reference, const FloatExp &reach);

// The pixels left..left+width-1 x top..top+height-1 of region's grid at
// wholeWidth x wholeHeight, counted to `limit` (at most reference.limit, or
// std::invalid_argument) on reference's orbit and table. Where the table does
// not reach the whole grid's farthest pixel the picture gets a table of its
// own. std::bad_alloc as above.
std::shared_ptr<DeepPicture> deepPictureOn(const DeepPicture &reference, const PreciseRegion &region,
                                           int wholeWidth, int wholeHeight, int left, int top, int width,
                                           int height, int limit);

// For the renderers, after updateMapping and before the rows are counted:
// in the deep regime makes view.deepPicture for the mapping's size and the
// view's limit; in the double regime drops it. std::bad_alloc as above.
void prepareDeepPicture(MandelbrotView &view, OrbitCache *cache = nullptr);
