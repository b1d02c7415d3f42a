// Segment preparation and the pixel colour rules.
#include "explorer/picture/color_context.h"

#include <algorithm>

#include "explorer/colour/color_scale.h"
#include "explorer/colour/palette.h"
#include "explorer/view/view.h"

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

std::uint32_t channelSpread(unsigned mask) {
    std::uint32_t spread = 0;
    if (mask & kRed)
        spread |= 0x010000;
    if (mask & kGreen)
        spread |= 0x000100;
    if (mask & kBlue)
        spread |= 0x000001;
    return spread;
}

} // namespace

void ColorContext::prepare(const MandelbrotView &view) {
    maxIterations = view.maxIterations;
    colorMode = view.colorMode;
    doGray = view.doGray;
    centerPixel = centerColors[view.centerColor % kCenterColorCount];
    const unsigned char *masks = paletteMasks[view.paletteIndex % kPaletteCount];
    for (int segment = 0; segment < 3; ++segment)
        segmentChannels[segment] = channelSpread(masks[segment]);

    // 2 * maxIterations is formed in 64 bits so that no limit can overflow it.
    lowLimit = static_cast<int>(nearest(maxIterations / 3.0));
    highLimit = static_cast<int>(nearest(static_cast<double>(2 * static_cast<std::int64_t>(maxIterations)) / 3.0));
    lowValue = colorModeValue(lowLimit, maxIterations, colorMode);
    highValue = colorModeValue(highLimit, maxIterations, colorMode);
    segmentMaps[0].set(0.0, lowValue, 0.0, 255.0);
    segmentMaps[1].set(lowValue, highValue, 0.0, 255.0);
    segmentMaps[2].set(highValue, 255.0, 0.0, 255.0);

    pixelTable.clear();
    if (maxIterations >= 0) {
        const std::size_t entries = std::min(static_cast<std::size_t>(maxIterations) + 1, kPixelTableLimit);
        pixelTable.resize(entries);
        for (std::size_t count = 0; count < entries; ++count)
            pixelTable[count] = computePixelColor(static_cast<int>(count));
    }
}

std::uint32_t ColorContext::computePixelColor(int count) const {
    if (count == maxIterations)
        return centerPixel;
    double value = colorModeValue(count, maxIterations, colorMode);
    if (doGray) {
        std::uint32_t v = colorByte(value);
        return kOpaque | v << 16 | v << 8 | v;
    }
    int segment = count <= lowLimit ? 0 : count <= highLimit ? 1 : 2;
    std::uint32_t c = colorByte(segmentMaps[segment].map(value));
    return kOpaque | c * segmentChannels[segment];
}
