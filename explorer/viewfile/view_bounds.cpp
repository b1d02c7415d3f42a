// Writing the bound attributes, reading them in full precision, applying them
// in either regime.
#include "explorer/viewfile/view_bounds.h"

#include <cstdint>

#include "explorer/view/deep_text.h"
#include "explorer/viewfile/attribute_error.h"
#include "explorer/viewfile/view_file_format.h"
#include "explorer/viewfile/view_too_deep_error.h"
#include "orvel/core/chartables.h"
#include "orvel/core/numbers.h"

const std::array<const char *, 4> kBoundAttributes = {kAttributeXMin, kAttributeXMax, kAttributeYMin,
                                                      kAttributeYMax};

namespace {

// No double reader takes a non-zero value whose decimal exponent is beyond
// this; the bound keeps the arithmetic below far from overflow.
constexpr std::int64_t kExponentLimit = 100000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::array<orvel::STRING, 4> boundAttributeTexts(const MandelbrotView &view) {
    if (!view.preciseRegion) {
        return {orvel::formatFloat(view.xMin), orvel::formatFloat(view.xMax), orvel::formatFloat(view.yMin),
                orvel::formatFloat(view.yMax)};
    }
    const PreciseRegion &r = *view.preciseRegion;
    const int bits = gridBits(r);
    auto text = [bits](const DeepReal &v) { return orvel::STRING(exactBoundText(v, bits).c_str()); };
    return {text(r.xMin), text(r.xMax), text(r.yMin), text(r.yMax)};
}

std::optional<DeepReal> readPreciseBound(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    std::size_t p = 0;
    while (p < text.size() && orvel::isSpaceChar(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    std::string digits;
    std::int64_t pointShift = 0; // digits after the point
    for (; p < text.size() && isDigit(text[p]); ++p)
        digits += text[p];
    if (p < text.size() && text[p] == '.') {
        for (++p; p < text.size() && isDigit(text[p]); ++p, ++pointShift)
            digits += text[p];
    }
    std::int64_t exponent = 0;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < text.size() && (text[p] == '+' || text[p] == '-'))
            negativeExponent = text[p++] == '-';
        // What follows the exponent's digits is not looked at, as the view
        // file's reader does not look at it.
        for (; p < text.size() && isDigit(text[p]); ++p)
            exponent = std::min<std::int64_t>(exponent * 10 + (text[p] - '0'), 4 * kExponentLimit);
        if (negativeExponent)
            exponent = -exponent;
    } else if (p < text.size()) {
        return std::nullopt;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return DeepReal(0);
    const std::size_t last = digits.find_last_not_of('0');
    const std::string significant = digits.substr(first, last - first + 1);
    // value = 0.significant x 10^scale
    const std::int64_t scale = exponent - pointShift + static_cast<std::int64_t>(digits.size() - first);
    if (scale > kExponentLimit || scale < -kExponentLimit)
        return std::nullopt;
    try {
        DeepReal value((negative ? "-0." : "0.") + significant + "e" + std::to_string(scale));
        return value;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

DeepReal preciseBound(const orvel::STRING &text, const char *attribute) {
    return readAttributeValue(attribute, true, [&text] {
        const std::optional<DeepReal> value = readPreciseBound(text.c_str());
        if (!value) {
            orvel::BadNumericFormatError error;
            error.addCause(text);
            throw error;
        }
        return *value;
    });
}

bool applyBounds(MandelbrotView &view, const Region &doubles, const PreciseRegion &precise) {
    if (!isDeepRegion(precise))
        return view.setRegion(doubles);
    if (isTooDeep(precise))
        throw ViewTooDeepError(precise);
    return setPreciseRegion(view, precise);
}

bool applyBoundAttributes(MandelbrotView &view, const Region &doubles, const std::array<orvel::STRING, 4> &texts) {
    PreciseRegion precise;
    DeepReal *targets[4] = {&precise.xMin, &precise.xMax, &precise.yMin, &precise.yMax};
    for (int i = 0; i < 4; ++i)
        *targets[i] = preciseBound(texts[i], kBoundAttributes[i]);
    return applyBounds(view, doubles, precise);
}
