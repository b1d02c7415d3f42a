// Choosing the reference, iterating its orbit and preparing the table.
#include "explorer/deep/deep_picture.h"

#include <algorithm>

#include "explorer/view/deep_region.h"
#include "explorer/deep/reference_orbit.h"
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

std::size_t DeepPicture::bytes() const {
    return orbit.capacity() * sizeof(orbit[0]) + bla.bytes();
}

std::shared_ptr<DeepPicture> buildDeepPicture(const PreciseRegion &region, int width, int height, int limit,
                                              bool useBla, OrbitMonitor *monitor) {
    auto picture = std::make_shared<DeepPicture>();
    picture->width = width;
    picture->height = height;
    picture->limit = limit;
    picture->useBla = useBla;
    // The reference needs the grid's bits plus room for the pixel spacing.
    const int bits = gridBits(region) + 64;
    const DeepReal centreX = (region.xMin + region.xMax) / 2;
    const DeepReal centreY = (region.yMin + region.yMax) / 2;
    ReferenceOrbit reference = computeReferenceOrbit(centreX, centreY, limit, bits, monitor);
    if (reference.stopped)
        return nullptr;
    picture->orbitBits = orbitPrecision(bits);
    picture->orbitLast = reference.last;
    picture->orbit = std::move(reference.z);

    const DeepReal w = width > 0 ? width : 1;
    const DeepReal h = height > 0 ? height : 1;
    picture->offsetX = toFloatExp(region.xMin - reference.cx);
    picture->stepX = toFloatExp((region.xMax - region.xMin) / w);
    picture->offsetY = toFloatExp(region.yMax - reference.cy);
    picture->stepY = toFloatExp((region.yMax - region.yMin) / h);

    if (useBla) {
        // The largest offset of any pixel: one of the corners.
        const FloatExp farX = maxOf(abs(picture->offsetX),
                                    abs(picture->offsetX + FloatExp(static_cast<double>(width)) * picture->stepX));
        const FloatExp farY = maxOf(abs(picture->offsetY),
                                    abs(picture->offsetY - FloatExp(static_cast<double>(height)) * picture->stepY));
        picture->bla.build(picture->orbit, picture->orbitLast, ComplexExp(farX, farY).magnitude());
    }
    return picture;
}

void prepareDeepPicture(MandelbrotView &view) {
    view.deepPicture.reset();
    if (!view.preciseRegion || view.mappingWidth() <= 0 || view.mappingHeight() <= 0)
        return;
    view.deepPicture =
        buildDeepPicture(*view.preciseRegion, view.mappingWidth(), view.mappingHeight(), view.maxIterations);
}
