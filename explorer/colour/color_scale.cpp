// Count scaling and rounding for the colouring.
#include "explorer/colour/color_scale.h"

#include <cmath>

std::int64_t nearest(double v) {
    double rounded = v >= 0.0 ? v + 0.5 : v - 0.5;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (rounded >= kLimit)
        return INT64_MAX;
    if (rounded < -kLimit)
        return INT64_MIN;
    if (rounded != rounded)
        return 0;
    return static_cast<std::int64_t>(rounded);
}

unsigned colorByte(double v) {
    std::int64_t n = nearest(v);
    if (n < 0)
        return 0;
    if (n > 255)
        return 255;
    return static_cast<unsigned>(n);
}

double colorModeValue(int count, int maxIterations, int colorMode) {
    double t = static_cast<double>(count) / static_cast<double>(maxIterations);
    double scaled;
    if (colorMode == kColorModeLinear)
        scaled = t;
    else if (colorMode == kColorModeFourthRoot)
        scaled = std::sqrt(std::sqrt(t));
    else
        scaled = std::log(9.0 * t + 1.0) / std::log(10.0);
    return scaled * 255.0;
}

const char *colorModeName(int colorMode) {
    if (colorMode == kColorModeLinear)
        return "Linear";
    if (colorMode == kColorModeFourthRoot)
        return "Square Root";
    return "Log";
}
