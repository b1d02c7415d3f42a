// Choosing the reference, iterating its orbit and preparing the table.
#include "explorer/deep/deep_picture.h"

#include <algorithm>
#include <stdexcept>

#include "explorer/view/deep_region.h"
#include "explorer/deep/deep_step_bounds.h"
#include "explorer/deep/orbit_cache.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/deep/reference_point.h"
#include "explorer/view/view.h"

namespace {

FloatExp toFloatExp(const DeepReal &value) {
    if (value == 0)
        return FloatExp(0.0);
    int exponent = 0;
    const DeepReal mantissa = frexp(value, &exponent);
    return FloatExp(static_cast<double>(mantissa), exponent);
}

} // namespace

// The orbit counts by capacity, so reserved but unused elements are included. Parts not made yet
// count as 0, which lets this run on a bare reference.
std::size_t DeepPicture::bytes() const {
    return (orbit ? orbit->capacity() * sizeof((*orbit)[0]) : 0) + (bla ? bla->bytes() : 0) +
           (stepBounds ? stepBounds->bytes() : 0);
}

namespace {

// The offsets and steps of region's grid at width x height from the
// picture's reference point.
void setGrid(DeepPicture &picture, const PreciseRegion &region, int width, int height) {
    // An empty width or height divides by 1 instead of by zero.
    const DeepReal w = width > 0 ? width : 1;
    const DeepReal h = height > 0 ? height : 1;
    // The subtraction must happen in DeepReal: both numbers agree in their leading digits, and
    // rounding them to double first could leave nothing of the offset.
    picture.offsetX = toFloatExp(region.xMin - picture.referenceX);
    picture.stepX = toFloatExp((region.xMax - region.xMin) / w);
    // Row 0 is the top edge, so the offset starts at yMax, and the positive stepY is subtracted as
    // rows go down.
    picture.offsetY = toFloatExp(region.yMax - picture.referenceY);
    picture.stepY = toFloatExp((region.yMax - region.yMin) / h);
}

// The largest offset of any pixel of the grid just set: one of the corners.
FloatExp gridReach(const DeepPicture &picture, int width, int height) {
    // Takes the far edge at column width, one past the last pixel, so the result errs on the large
    // side. With offsetX -3, stepX 1 and width 4 the edges lie at -3 and 1, giving 3.
    const FloatExp farX = maxOf(abs(picture.offsetX),
                                abs(picture.offsetX + FloatExp(static_cast<double>(width)) * picture.stepX));
    const FloatExp farY = maxOf(abs(picture.offsetY),
                                abs(picture.offsetY - FloatExp(static_cast<double>(height)) * picture.stepY));
    // The x and y parts vary independently, so the two maxima meet in one corner: 3 and 4 give a
    // reach of 5.
    return ComplexExp(farX, farY).magnitude();
}

// Bounds for the vector loop shared by the picture's rows. |dr| + |di| is at
// most sqrt(2) |dc|, and the rows' offsets are the corners' within rounding.
void attachStepBounds(DeepPicture &picture, int width, int height) {
    // The factor is sqrt(2) rounded up, which keeps the product on the upper side of the bound.
    const double reach = gridReach(picture, width, height).toDouble() * 1.4142135624;
    // Orbit, grid and table must be in place by now: blaGate() is null until the table is set, and
    // the bounds would then be made without it.
    picture.stepBounds = std::make_shared<const StepBounds>(
        reinterpret_cast<const double *>(picture.orbitData()), picture.orbitLast, picture.blaGate(), reach,
        picture.orbit, picture.blaGate() ? picture.bla : nullptr);
}

} // namespace

std::shared_ptr<DeepPicture> buildDeepReference(const DeepReal &cx, const DeepReal &cy, int bits, int limit,
                                                OrbitMonitor *monitor, OrbitCache *cache) {
    auto picture = std::make_shared<DeepPicture>();
    picture->limit = limit;
    ReferenceOrbit reference =
        cache ? cache->orbit(cx, cy, limit, bits, monitor) : computeReferenceOrbit(cx, cy, limit, bits, monitor);
    if (reference.stopped)
        return nullptr;
    picture->orbitBits = orbitPrecision(bits);
    picture->orbitLast = reference.last;
    picture->orbit = std::make_shared<const std::vector<std::complex<double>>>(std::move(reference.z));
    // The point comes from the orbit's result rather than from cx and cy, because every pixel
    // offset must be measured from the point that was really iterated.
    picture->referenceX = std::move(reference.cx);
    picture->referenceY = std::move(reference.cy);
    return picture;
}

// Sets the grid on a scratch picture that needs only the reference point, so the shared reference
// stays untouched.
FloatExp referenceReach(const DeepPicture &reference, const PreciseRegion &region, int width, int height) {
    DeepPicture grid;
    grid.referenceX = reference.referenceX;
    grid.referenceY = reference.referenceY;
    setGrid(grid, region, width, height);
    return gridReach(grid, width, height);
}

void buildReferenceTable(DeepPicture &reference, const FloatExp &reach) {
    reference.useBla = true;
    reference.blaReach = reach;
    // Fills a fresh table and then swaps the pointer, so pictures already sharing the old table
    // keep it unchanged.
    auto table = std::make_shared<BlaTable>();
    table->build(*reference.orbit, reference.orbitLast, reach);
    reference.bla = std::move(table);
}

std::shared_ptr<DeepPicture> buildDeepPicture(const PreciseRegion &region, int width, int height, int limit,
                                              bool useBla, OrbitMonitor *monitor, OrbitCache *cache) {
    const ReferencePoint point = chooseReferencePoint(region);
    std::shared_ptr<DeepPicture> picture = buildDeepReference(point.x, point.y, point.bits, limit, monitor, cache);
    if (!picture)
        return nullptr;
    picture->width = width;
    picture->height = height;
    picture->useBla = useBla;
    setGrid(*picture, region, width, height);
    // The reach is read from the grid, so setGrid has to come first.
    if (useBla)
        buildReferenceTable(*picture, gridReach(*picture, width, height));
    attachStepBounds(*picture, width, height);
    return picture;
}

std::shared_ptr<DeepPicture> deepPictureOn(const DeepPicture &reference, const PreciseRegion &region,
                                           int wholeWidth, int wholeHeight, int left, int top, int width,
                                           int height, int limit) {
    if (limit > reference.limit)
        throw std::invalid_argument("a picture's limit above its reference orbit's");
    auto picture = std::make_shared<DeepPicture>();
    picture->width = width;
    picture->height = height;
    picture->limit = limit;
    picture->orbitBits = reference.orbitBits;
    // A pixel never goes past its limit, nor its place in the orbit past
    // its iteration: the rest of a longer orbit is never read.
    picture->orbitLast = std::min(reference.orbitLast, limit);
    picture->orbit = reference.orbit;
    picture->referenceX = reference.referenceX;
    picture->referenceY = reference.referenceY;
    picture->columnOrigin = left;
    picture->rowOrigin = top;
    setGrid(*picture, region, wholeWidth, wholeHeight);
    picture->useBla = reference.useBla;
    if (reference.useBla) {
        // Uses the whole grid's reach, not the tile's, so that all tiles of one grid decide alike.
        // A table built for reach 3 serves a grid reaching 2, while one reaching 4 gets its own.
        const FloatExp reach = gridReach(*picture, wholeWidth, wholeHeight);
        if (reference.blaReach < reach) {
            buildReferenceTable(*picture, reach);
        } else {
            // The table's blocks stop at their own length and at the
            // pixel's limit, so a longer orbit's table serves as it is.
            picture->bla = reference.bla;
            // Records what the table was built for, which may exceed this grid's reach.
            picture->blaReach = reference.blaReach;
        }
    }
    // Made anew even when orbit and table are shared, since the bounds depend on this picture's
    // reach and orbitLast.
    attachStepBounds(*picture, wholeWidth, wholeHeight);
    return picture;
}

void prepareDeepPicture(MandelbrotView &view, OrbitCache *cache) {
    // Dropped before anything else, so neither the early return nor an exception while building
    // leaves a picture of the previous region behind.
    view.deepPicture.reset();
    if (!view.preciseRegion || view.mappingWidth() <= 0 || view.mappingHeight() <= 0)
        return;
    view.deepPicture =
        buildDeepPicture(*view.preciseRegion, view.mappingWidth(), view.mappingHeight(), view.maxIterations, true,
                         nullptr, cache);
}
