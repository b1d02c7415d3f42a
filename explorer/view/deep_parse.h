// Reading decimal numbers in full precision, in the very syntax the double
// readers of the program take, so that a number means the same value in
// either regime however it is spelled.
#pragma once

#include <optional>
#include <string>

#include "explorer/view/deep_number.h"

// The value of a decimal number in full precision. Takes every text that the
// view file's number reader (orvel::getDoubleValue) takes: blanks first, a
// sign, digits, a point, digits, and an exponent of any length after which
// nothing is looked at ("1e5xyz" is 1e5; "", "inf" and "1,5" are no numbers);
// and every finite text of std::from_chars, which pictures and --view use.
// Nothing for other texts, or when the exponent puts a non-zero value far
// beyond any double (1e999999).
std::optional<DeepReal> parseDeepReal(const std::string &text);
