// Reading a decimal number in full precision: the one place where text from a
// view file, a picture or the command line becomes a DeepReal.
#include "explorer/view/deep_parse.h"

#include <cctype>

std::optional<DeepReal> parseDeepReal(const std::string &text) {
    // Boost reads a wider syntax (inf, nan, hex...) than a view file holds:
    // only sign, digits, one point and an exponent get through.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::string number = text.substr(i);
    if (number.empty())
        return std::nullopt;
    bool digits = false, point = false;
    std::size_t k = 0;
    if (number[k] == '+' || number[k] == '-')
        ++k;
    for (; k < number.size(); ++k) {
        const char ch = number[k];
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            digits = true;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    if (k < number.size()) {
        if (number[k] != 'e' && number[k] != 'E')
            return std::nullopt;
        std::size_t e = k + 1;
        if (e < number.size() && (number[e] == '+' || number[e] == '-'))
            ++e;
        if (e == number.size() || number.size() - e > 6)
            return std::nullopt;
        for (; e < number.size(); ++e)
            if (!std::isdigit(static_cast<unsigned char>(number[e])))
                return std::nullopt;
    }
    if (number[0] == '+')
        number.erase(0, 1);
    try {
        return DeepReal(number);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
