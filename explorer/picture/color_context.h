// Everything needed to colour a picture's pixels from their iteration counts:
// a snapshot of the view's colour settings plus the segment values derived from
// the iteration limit. It is prepared once per picture on the window's thread and
// then only read, by any number of row workers at once.
//
// A pixel's colour depends on its count alone, so prepare() also colours every
// count up to the limit once (up to a bound) into a table: colouring a picture
// then costs a table look-up per pixel instead of roots or logarithms, which is
// what makes recolouring a large picture nearly free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "explorer/colour/depth_colouring.h"
#include "explorer/view/linear_map.h"

class MandelbrotView;

struct ColorContext {
    // Settings copied from the view. Out-of-range palette and centre colour
    // indices are reduced into their tables here, so no pixel reads past them.
    int maxIterations = 0;
    int colorMode = 0;
    bool doGray = false;
    std::uint32_t centerPixel = 0;
    // Per segment, the palette mask spread to one bit per channel byte
    // (red 0x010000, green 0x000100, blue 0x000001): the pixel is C times this.
    std::uint32_t segmentChannels[3] = {};

    // Counts up to lowLimit form segment 0, up to highLimit segment 1, above
    // that segment 2; the values are their colorModeValue.
    int lowLimit = 0;
    double lowValue = 0.0;
    int highLimit = 0;
    double highValue = 0.0;
    // 0..lowValue, lowValue..highValue and highValue..255, each onto 0..255.
    LinearMap segmentMaps[3];

    // pixelTable[n] is computePixelColor(n) for n = 0..min(maxIterations,
    // kPixelTableLimit - 1); empty for a negative limit.
    std::vector<std::uint32_t> pixelTable;

    // Counts beyond this are coloured without the table: building it must stay
    // cheap next to the picture even at the highest limits.
    static constexpr std::size_t kPixelTableLimit = std::size_t{1} << 16;

    void prepare(const MandelbrotView &view);

    // The 0xAARRGGBB pixel for a count: the centre colour at the limit, else a
    // grey of the scaled count, else the segment's channels at the brightness of
    // the count within its segment. Taken from the table where it has the count.
    std::uint32_t pixelColor(int count) const {
        const auto index = static_cast<std::size_t>(static_cast<unsigned>(count));
        return index < pixelTable.size() ? pixelTable[index] : computePixelColor(count);
    }

    // The same rules, always computed.
    std::uint32_t computePixelColor(int count) const;

    // The view's depth colouring. When it is in use, pixels are coloured by
    // depthPixelColor from the count and the extras (escape_extras.h) instead.
    DepthColouring depth;
    // The automatic scale's range: kRankSteps + 1 ascending values of
    // scaledCount, value k / kRankSteps of the way through the picture's
    // escaped pixels; empty until a range is taken (colour_range.h), and then
    // the scale runs over 0..limit instead.
    std::vector<double> rankBounds;
    static constexpr int kRankSteps = 1024;
    // positionTable[k] is the unshaded colour at scale position k / (size - 1),
    // the mode's curve and the palette included: one look-up per pixel.
    std::vector<std::uint32_t> positionTable;
    static constexpr int kPositionSteps = 4096;
    // scaledCount of the limit, the top of the limit scale.
    double scaledLimit = 0.0;
    double scaledLimitInverse = 0.0; // 1 / scaledLimit, 0 without a top

    // slopeTable[k] is slopeShade at the angle -pi + 2 pi k / kSlopeSteps
    // (empty unless the colouring shades by the slope): a look-up per pixel
    // instead of a cosine, within a thousandth of it.
    std::vector<double> slopeTable;
    static constexpr int kSlopeSteps = 4096;

    // The 0xAARRGGBB pixel of the depth colouring: the centre colour at the
    // limit; else the value (smooth or count) through the scale, the colour
    // mode's curve and the palette's segments (or grey), darkened by the
    // distance and lit by the slope when those are chosen.
    std::uint32_t depthPixelColor(int count, float smooth, float distance, float slope) const;
    // depthPixelColor for a row: pixels[c] from counts[c] and column c of
    // the arrays (any the colouring does not read may be null).
    void depthRowColors(int width, const int *counts, const float *smooth, const float *distance,
                        const float *slope, std::uint32_t *pixels) const;
    // Position 0..1 of a value on the scale.
    double scalePosition(double value) const;
    // The unshaded colour at position t (what positionTable holds).
    std::uint32_t positionColor(double t) const;

private:
    std::uint32_t depthPixel(int count, float smooth, float distance, float slope) const;
    std::uint32_t shaded(std::uint32_t base, float distance, float slope) const;
};
