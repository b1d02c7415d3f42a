// Fixed-point formatting of DeepReals.
#include "explorer/view/deep_text.h"

#include <algorithm>
#include <cmath>

#include "explorer/view/deep_region.h"

namespace {

// Fractional digits that resolve 2^-bits with two bits to spare.
int digitsFor(int bits) {
    return static_cast<int>(std::ceil((bits + 2) * 0.30102999566398120)) + 1;
}

std::string fixed(const DeepReal &value, int digits) {
    std::string text = value.str(digits, std::ios_base::fixed);
    return text;
}

// Digits below the point needed to tell a and b apart, plus three.
int distinguishingDigits(const DeepReal &span) {
    if (!(span > 0))
        return 12;
    // span < 2^exponent: about this many digits below the point to its first
    // digit (the three more cover the rounding of the estimate).
    int exponent = 0;
    frexp(span, &exponent);
    const double digits = -exponent * 0.30102999566398120;
    return std::max(12, static_cast<int>(std::ceil(digits)) + 3);
}

} // namespace

std::string exactBoundText(const DeepReal &value, int gridBits) {
    return fixed(value, digitsFor(gridBits));
}

DeepBoundTexts overlayBoundTexts(const PreciseRegion &region) {
    const int xDigits = distinguishingDigits(region.xMax - region.xMin);
    const int yDigits = distinguishingDigits(region.yMax - region.yMin);
    return DeepBoundTexts{fixed(region.xMin, xDigits), fixed(region.xMax, xDigits), fixed(region.yMin, yDigits),
                          fixed(region.yMax, yDigits)};
}
