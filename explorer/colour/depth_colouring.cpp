// Names and the per-pixel shading rules of the depth colourings.
#include "explorer/colour/depth_colouring.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
const char *const kScaleNames[kColourScaleCount] = {"limit", "cyclic", "auto"};
constexpr double kPi = 3.14159265358979323846;
} // namespace

bool DepthColouring::operator==(const DepthColouring &o) const {
    return scale == o.scale && density == o.density && phase == o.phase && logCount == o.logCount &&
           smooth == o.smooth && distance == o.distance && slope == o.slope && lightAngle == o.lightAngle &&
           lightHeight == o.lightHeight;
}

const char *colourScaleName(ColourScale scale) {
    const int index = static_cast<int>(scale);
    return index >= 0 && index < kColourScaleCount ? kScaleNames[index] : "limit";
}

bool colourScaleFromName(const char *name, ColourScale &scale) {
    for (int index = 0; index < kColourScaleCount; ++index)
        if (std::strcmp(name, kScaleNames[index]) == 0) {
            scale = static_cast<ColourScale>(index);
            return true;
        }
    return false;
}

std::string depthColouringName(const DepthColouring &c) {
    std::string name;
    switch (c.scale) {
    case ColourScale::limit:
        name = "Counts";
        break;
    case ColourScale::cyclic: {
        char text[40];
        std::snprintf(text, sizeof text, "Cyclic %g", c.density);
        name = text;
        break;
    }
    case ColourScale::automatic:
        name = "Auto";
        break;
    }
    if (c.logCount)
        name += " log";
    if (c.smooth)
        name += " smooth";
    if (c.distance)
        name += " distance";
    if (c.slope) {
        char text[40];
        std::snprintf(text, sizeof text, " slope %g", c.lightAngle);
        name += text;
    }
    return name;
}

double scaledCount(const DepthColouring &c, double value) {
    return c.logCount ? kLogCountFactor * std::log1p(value > 0.0 ? value : 0.0) : value;
}

double slopeShade(const DepthColouring &c, double slopeAngle) {
    const double light = c.lightAngle * kPi / 180.0;
    const double h = c.lightHeight > 0.0 ? c.lightHeight : 0.0;
    const double t = (std::cos(slopeAngle - light) + h) / (1.0 + h);
    return t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
}
