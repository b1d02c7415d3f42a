// Segment preparation and the pixel colour rules.
#include "explorer/picture/color_context.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "explorer/colour/color_scale.h"
#include "explorer/colour/palette.h"
#include "explorer/view/view.h"

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr double kHalfTurn = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kHalfTurn;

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

    depth = view.depth;
    rankBounds.clear();
    scaledLimit = scaledCount(depth, static_cast<double>(maxIterations));
    scaledLimitInverse = scaledLimit > 0.0 ? 1.0 / scaledLimit : 0.0;
    positionTable.clear();
    if (depth.inUse()) {
        positionTable.resize(kPositionSteps + 1);
        for (int k = 0; k <= kPositionSteps; ++k)
            positionTable[static_cast<std::size_t>(k)] = positionColor(static_cast<double>(k) / kPositionSteps);
    }
    slopeTable.clear();
    if (depth.slope) {
        slopeTable.resize(kSlopeSteps + 1);
        for (int k = 0; k <= kSlopeSteps; ++k)
            slopeTable[static_cast<std::size_t>(k)] = slopeShade(depth, kTurn * k / kSlopeSteps - kHalfTurn);
    }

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

// Inline: the row loop below calls it for every pixel.
[[gnu::always_inline]] inline double ColorContext::scalePosition(double value) const {
    const double v = depth.logCount ? scaledCount(depth, value) : value;
    switch (depth.scale) {
    case ColourScale::cyclic: {
        const double density = depth.density > 0.0 ? depth.density : 1.0;
        const double cycles = v / density + depth.phase;
        return cycles - std::floor(cycles);
    }
    case ColourScale::automatic:
        if (rankBounds.size() >= 2) {
            // Rank by binary search, linear between the bounds.
            const auto upper = std::upper_bound(rankBounds.begin(), rankBounds.end(), v);
            double t;
            if (upper == rankBounds.begin())
                t = 0.0;
            else if (upper == rankBounds.end())
                t = 1.0;
            else {
                const std::size_t k = static_cast<std::size_t>(upper - rankBounds.begin());
                const double low = rankBounds[k - 1], high = rankBounds[k];
                const double within = high > low ? (v - low) / (high - low) : 0.0;
                t = (static_cast<double>(k - 1) + within) / static_cast<double>(rankBounds.size() - 1);
            }
            const double shifted = t + depth.phase;
            return depth.phase != 0.0 ? shifted - std::floor(shifted) : t;
        }
        [[fallthrough]];
    case ColourScale::limit:
        break;
    }
    // By the inverse: a multiplication per pixel instead of a division, the
    // position then within a rounding of the quotient.
    const double t = scaledLimit > 0.0 ? v * scaledLimitInverse : 0.0;
    return t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
}

std::uint32_t ColorContext::positionColor(double t) const {
    // The colour mode's curve over the position, as for count / limit.
    double curved;
    if (colorMode == kColorModeLinear)
        curved = t;
    else if (colorMode == kColorModeFourthRoot)
        curved = std::sqrt(std::sqrt(t));
    else
        curved = std::log(9.0 * t + 1.0) / std::log(10.0);
    const double v = curved * 255.0;
    if (doGray) {
        const std::uint32_t g = colorByte(v);
        return kOpaque | g << 16 | g << 8 | g;
    }
    const int segment = v <= lowValue ? 0 : v <= highValue ? 1 : 2;
    const std::uint32_t c = colorByte(segmentMaps[segment].map(v));
    return kOpaque | c * segmentChannels[segment];
}

namespace {

// c * shade rounded, for a byte c and a shade 0..1 in units of 2^-16: within
// a hundredth of a step of colorByte(c * shade), and integer arithmetic
// instead of two conversions and a multiplication in doubles per channel.
inline std::uint32_t shadedByte(std::uint32_t c, std::uint32_t shade) {
    return (c * shade + 0x8000u) >> 16;
}

// t clamped to [0, 1], a NaN to 0, by the processor's minimum and maximum:
// written as comparisons, the compiler turned them into branches, which
// were mispredicted wherever the smooth values crossed the picture's bands.
[[gnu::always_inline]] inline double clampToUnit(double t) {
#if defined(__SSE2__)
    // maxsd returns its second operand unless the first is greater (NaN too).
    const __m128d above = _mm_max_sd(_mm_set_sd(t), _mm_setzero_pd());
    return _mm_cvtsd_f64(_mm_min_sd(above, _mm_set_sd(1.0)));
#else
    t = 0.0 < t ? t : 0.0;
    return t < 1.0 ? t : 1.0;
#endif
}

} // namespace

// The distance's darkening and the slope's light on a colour.
[[gnu::always_inline]] inline std::uint32_t ColorContext::shaded(std::uint32_t base, float distance,
                                                                 float slope) const {
    double shade = 1.0;
    if (depth.distance)
        shade *= filamentShade(distance);
    if (depth.slope) {
        // The nearest entry of the table, as nearest() would pick it; angles
        // off the table (NaN among them) take the computed rule.
        const double step = (static_cast<double>(slope) + kHalfTurn) * (kSlopeSteps / kTurn);
        if (step >= 0.0 && step < kSlopeSteps + 0.5 && !slopeTable.empty())
            shade *= slopeTable[static_cast<std::size_t>(step + 0.5)];
        else {
            const double lit = slopeShade(depth, slope);
            shade *= lit >= 0.0 ? lit : 0.0; // NaN: unlit
        }
    }
    const auto fixed = static_cast<std::uint32_t>(shade * 65536.0 + 0.5);
    return kOpaque | shadedByte(base >> 16 & 0xFF, fixed) << 16 | shadedByte(base >> 8 & 0xFF, fixed) << 8 |
           shadedByte(base & 0xFF, fixed);
}

// The rules of depthPixelColor, inline for the row loop. The table is read
// at the nearest entry, as nearest() would pick it; positions off the table
// (NaN among them) take the computed rules.
[[gnu::always_inline]] inline std::uint32_t ColorContext::depthPixel(int count, float smooth, float distance,
                                                                     float slope) const {
    if (count == maxIterations)
        return centerPixel;
    const double value = depth.smooth ? static_cast<double>(smooth) : static_cast<double>(count);
    const double t = scalePosition(value);
    const double at = t * kPositionSteps;
    std::uint32_t base;
    if (at >= 0.0 && at < kPositionSteps + 0.5 && !positionTable.empty())
        base = positionTable[static_cast<std::size_t>(at + 0.5)];
    else {
        const std::size_t index = static_cast<std::size_t>(nearest(at));
        base = index < positionTable.size() ? positionTable[index] : positionColor(t);
    }
    return depth.distance || depth.slope ? shaded(base, distance, slope) : base;
}

std::uint32_t ColorContext::depthPixelColor(int count, float smooth, float distance, float slope) const {
    return depthPixel(count, smooth, distance, slope);
}

void ColorContext::depthRowColors(int width, const int *counts, const float *smooth, const float *distance,
                                  const float *slope, std::uint32_t *pixels) const {
    // The arrays the colouring reads; the others are not looked at.
    const bool bySmooth = depth.smooth && smooth, byDistance = depth.distance && distance,
               bySlope = depth.slope && slope;
    const double top = scaledLimit;
    if (depth.scale != ColourScale::limit || depth.logCount || !(top > 0.0) ||
        positionTable.size() != static_cast<std::size_t>(kPositionSteps) + 1) {
        for (int column = 0; column < width; ++column)
            pixels[column] = depthPixel(counts[column], bySmooth ? smooth[column] : 0.0f,
                                        byDistance ? distance[column] : 0.0f, bySlope ? slope[column] : 0.0f);
        return;
    }
    // The limit scale, the common case, without branches on the values:
    // depthPixel's steps, with a NaN position at the table's first entry as
    // nearest() puts it.
    const std::uint32_t *table = positionTable.data();
    const auto rowLoop = [&](auto shading) {
        for (int column = 0; column < width; ++column) {
            const int count = counts[column];
            const double value =
                depth.smooth ? (bySmooth ? static_cast<double>(smooth[column]) : 0.0) : static_cast<double>(count);
            const double t = clampToUnit(value * scaledLimitInverse);
            std::uint32_t colour = table[static_cast<int>(t * kPositionSteps + 0.5)];
            if constexpr (decltype(shading)::value)
                colour = shaded(colour, byDistance ? distance[column] : 0.0f, bySlope ? slope[column] : 0.0f);
            pixels[column] = count == maxIterations ? centerPixel : colour;
        }
    };
    if (depth.distance || depth.slope)
        rowLoop(std::true_type());
    else
        rowLoop(std::false_type());
}
