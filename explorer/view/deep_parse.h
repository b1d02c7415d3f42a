// Reading deep bounds: the decimal syntax of view files, in full precision.
#pragma once

#include <optional>
#include <string>

#include "explorer/view/deep_number.h"

// The value of a decimal number ("-0.5", "1e-3", " +.25"), read in full
// precision; nothing if the text is not one.
std::optional<DeepReal> parseDeepReal(const std::string &text);
