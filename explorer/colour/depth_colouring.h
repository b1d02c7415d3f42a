// The colourings that show the structure of deep views, chosen beside the
// colour mode, palette, grey and centre colour (which they use): a scale that
// works at any depth (cyclic or spread over the counts present), a continuous
// escape value instead of the count, distance-estimate filaments and slope
// shading. The default value is "none of them": the count colouring as it
// always was.
#pragma once

#include <cmath>
#include <string>

enum class ColourScale {
    limit,     // count / limit, the colour modes' scale
    cyclic,    // the palette repeats every `density` iterations
    automatic, // the palette spread over the values present, by rank
};

inline constexpr int kColourScaleCount = 3;

struct DepthColouring {
    ColourScale scale = ColourScale::limit;
    double density = 32.0; // iterations per palette cycle (cyclic)
    double phase = 0.0;    // fraction of a cycle the palette is shifted by
    bool logCount = false; // scale kLogCountFactor * ln(1 + value) instead of the value
    bool smooth = false;   // the continuous escape value instead of the count
    bool distance = false; // darken by the distance estimate
    bool slope = false;    // light the smooth-count surface
    double lightAngle = 45.0; // degrees, counter-clockwise from the right
    double lightHeight = 1.5; // over the surface's unit slope

    // Whether anything differs from the plain count colouring.
    bool inUse() const {
        return scale != ColourScale::limit || logCount || smooth || distance || slope;
    }
    // Which per-pixel extras the colouring reads.
    bool needsSmooth() const { return smooth; }
    bool needsDistance() const { return distance; }
    bool needsSlope() const { return slope; }
    bool operator==(const DepthColouring &other) const;
    bool operator!=(const DepthColouring &other) const { return !(*this == other); }
};

// The colouring a user switching to the depth colourings gets first: the
// palette spread by rank over smooth values, which shows a deep view's
// structure without tuning anything.
inline DepthColouring defaultDepthColouring() {
    DepthColouring colouring;
    colouring.scale = ColourScale::automatic;
    colouring.smooth = true;
    return colouring;
}

inline constexpr double kLogCountFactor = 64.0;
// Distances below this many pixels are darkened.
inline constexpr double kFilamentWidth = 1.0;

// "limit", "cyclic" or "auto".
const char *colourScaleName(ColourScale scale);
bool colourScaleFromName(const char *name, ColourScale &scale);

// A short name of the colouring for the overlay, e.g. "Cyclic 32 smooth slope";
// "Counts" for the plain colouring.
std::string depthColouringName(const DepthColouring &colouring);

// Value fed to the scale: the count or smooth value, logarithmic if chosen.
double scaledCount(const DepthColouring &colouring, double value);

// Brightness factor 0..1 of the distance estimate d in pixels: 0 on the set's
// filaments, 1 a few pixels away. Inline: it is asked for every pixel.
inline double filamentShade(double distancePixels) {
    if (!(distancePixels > 0.0))
        return 0.0;
    // Square root: the darkening fades out over a few pixels instead of
    // making a hard line one pixel wide.
    const double t = distancePixels / kFilamentWidth;
    return t >= 1.0 ? 1.0 : std::sqrt(t);
}

// Brightness factor 0..1 of the slope direction under the colouring's light.
double slopeShade(const DepthColouring &colouring, double slopeAngle);
