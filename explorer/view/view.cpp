// Changes of the view parameters and the pixel maps that follow them.
#include "explorer/view/view.h"

#include <algorithm>

#include "explorer/colour/color_scale.h"
#include "explorer/colour/palette.h"

bool MandelbrotView::setRegion(double newXMin, double newXMax, double newYMin, double newYMax) {
    // Clamped first, tested afterwards: a candidate wholly beyond one side of
    // homeRegion (x from 1 to 2) would come out of the clamp reversed (1..0.5),
    // a mirrored picture that no later drag, pan or zoom-out could leave. A
    // candidate that is unordered before the clamp stays so after it, and NaN
    // survives std::max and std::min (they return their first argument when
    // the comparison fails), so this one test rejects both as well.
    const double clampedXMin = std::max(newXMin, homeRegion.xMin);
    const double clampedXMax = std::min(newXMax, homeRegion.xMax);
    const double clampedYMin = std::max(newYMin, homeRegion.yMin);
    const double clampedYMax = std::min(newYMax, homeRegion.yMax);
    // Negated so that NaN bounds are rejected.
    if (!(clampedXMin < clampedXMax && clampedYMin < clampedYMax))
        return false;
    xMin = clampedXMin;
    xMax = clampedXMax;
    yMin = clampedYMin;
    yMax = clampedYMax;
    preciseRegion.reset();
    deepPicture.reset();
    updateMapping();
    return true;
}

void MandelbrotView::updateMapping(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    updateMapping();
}

void MandelbrotView::updateMapping() {
    xMap.set(0.0, static_cast<double>(width_), xMin, xMax);
    yMap.set(static_cast<double>(height_), 0.0, yMin, yMax);
}

void MandelbrotView::reset() {
    maxIterations = kInitialMaxIterations;
    colorMode = kInitialColorMode;
    centerColor = 0;
    paletteIndex = 0;
    doGray = false;
    depth = DepthColouring();
    home();
}

void MandelbrotView::home() {
    setRegion(homeRegion);
}

double MandelbrotView::colorModeValue(int count) const {
    return ::colorModeValue(count, maxIterations, colorMode);
}

void MandelbrotView::setMaxIterations(std::int64_t value) {
    maxIterations = static_cast<int>(std::clamp<std::int64_t>(value, 0, kMaxIterationsCap));
}

void MandelbrotView::increaseIterations(IterationStep step) {
    std::int64_t value = maxIterations;
    switch (step) {
    case IterationStep::factor: value *= 2; break;
    case IterationStep::fine: value += 1; break;
    case IterationStep::coarse: value += 32; break;
    }
    setMaxIterations(value);
}

void MandelbrotView::decreaseIterations(IterationStep step) {
    std::int64_t value = maxIterations;
    switch (step) {
    case IterationStep::factor: value >>= 1; break;
    case IterationStep::fine: value -= 1; break;
    case IterationStep::coarse: value -= 32; break;
    }
    setMaxIterations(std::max<std::int64_t>(value, kMinIterationsAfterDecrease));
}

void MandelbrotView::nextCenterColor() {
    centerColor = (centerColor % kCenterColorCount + 1) % kCenterColorCount;
}

void MandelbrotView::previousCenterColor() {
    std::uint64_t current = centerColor % kCenterColorCount;
    centerColor = current == 0 ? kCenterColorCount - 1 : current - 1;
}

void MandelbrotView::nextPalette() {
    paletteIndex = (paletteIndex % kPaletteCount + 1) % kPaletteCount;
}

void MandelbrotView::previousPalette() {
    std::uint64_t current = paletteIndex % kPaletteCount;
    paletteIndex = current == 0 ? kPaletteCount - 1 : current - 1;
}

void MandelbrotView::nextColorMode() {
    colorMode = static_cast<int>((static_cast<std::int64_t>(colorMode) + 1) % kColorModeCount);
}
