// Scaling of iteration counts to colour values in 0..255 and the rounding that
// turns those values into colour bytes.
#pragma once

#include <cstdint>

// Colour modes; any value other than linear and fourthRoot means logarithmic.
inline constexpr int kColorModeLinear = 0;
inline constexpr int kColorModeFourthRoot = 1;
inline constexpr int kColorModeLog = 2;
inline constexpr int kColorModeCount = 3;

// Rounds half away from zero: v + 0.5 for v >= 0, else v - 0.5, truncated.
// NaN gives 0 and values beyond the 64-bit range saturate, so no caller can hit
// an undefined float-to-integer conversion.
std::int64_t nearest(double v);

// nearest(v) limited to 0..255. In-range values are what the colour rules
// produce; the limit matters only for counts that do not fit the current
// iteration limit (stored counts of an older picture), which would otherwise
// wrap around to arbitrary bytes.
unsigned colorByte(double v);

// t = count / maxIterations, then t (linear), sqrt(sqrt(t)) (mode 1, the fourth
// root although the user interface calls it "Square Root") or ln(9t + 1) / ln(10)
// (any other mode), times 255. Counts 0..maxIterations give 0..255.
double colorModeValue(int count, int maxIterations, int colorMode);

// "Linear", "Square Root" or "Log": the name shown for a colour mode.
const char *colorModeName(int colorMode);
