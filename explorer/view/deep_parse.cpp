// Reading a decimal number in full precision: the one place where text from a
// view file, a picture or the command line becomes a DeepReal.
#include "explorer/view/deep_parse.h"

#include <algorithm>
#include <cstdint>

namespace {

// No double reader takes a non-zero value whose decimal exponent is beyond
// this; the bound keeps the arithmetic below far from overflow.
constexpr std::int64_t kExponentLimit = 100000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The blanks the view file's number reader skips: tab, line feed, vertical
// tab, form feed, carriage return, space and the no-break space of
// Windows-1252.
bool isBlank(char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ' || c == '\xA0';
}

} // namespace

std::optional<DeepReal> parseDeepReal(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    std::size_t p = 0;
    while (p < text.size() && isBlank(text[p]))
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
