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

// Decimal exponent of the first significant digit of a non-zero value.
int decimalExponent(const DeepReal &value) {
    int exponent = 0;
    frexp(value, &exponent);
    return static_cast<int>(std::floor((exponent - 1) * 0.30102999566398120));
}

// value in scientific notation, with enough significant digits to show a
// difference of span, cut in the middle if it still does not fit.
std::string fitted(const DeepReal &value, const DeepReal &span, int fixedDigits) {
    std::string text = fixed(value, fixedDigits);
    if (text.size() <= kOverlayBoundLength)
        return text;
    const int significant = value == 0 ? 1 : std::max(1, decimalExponent(value) - decimalExponent(span) + 4);
    text = value.str(significant, std::ios_base::scientific);
    if (text.size() <= kOverlayBoundLength)
        return text;
    const std::size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e), exponent = text.substr(e);
    const std::string gap = "...";
    const std::size_t tail = 12;
    const std::size_t head = kOverlayBoundLength - gap.size() - tail - exponent.size();
    return mantissa.substr(0, head) + gap + mantissa.substr(mantissa.size() - tail) + exponent;
}

} // namespace

std::string exactBoundText(const DeepReal &value, int gridBits) {
    return fixed(value, digitsFor(gridBits));
}

DeepBoundTexts overlayBoundTexts(const PreciseRegion &region) {
    const int xDigits = distinguishingDigits(region.xMax - region.xMin);
    const int yDigits = distinguishingDigits(region.yMax - region.yMin);
    const DeepReal xSpan = region.xMax - region.xMin, ySpan = region.yMax - region.yMin;
    return DeepBoundTexts{fitted(region.xMin, xSpan, xDigits), fitted(region.xMax, xSpan, xDigits),
                          fitted(region.yMin, ySpan, yDigits), fitted(region.yMax, ySpan, yDigits)};
}
