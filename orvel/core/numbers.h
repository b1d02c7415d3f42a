// Conversion between numbers and text, independent of the C locale.
//
// The readers are strict: any character that does not belong to the number
// raises a BadNumericFormatError (or one of its range subclasses) whose
// message ends with the offending text. The core readers also have a lenient
// mode (an end pointer is given) that stops at the first unfitting character
// and never raises. The writers produce plain decimal text digit by digit,
// so a double shows its exact base-2 value; appendNumber and appendFloat
// write into a fixed NumberBuffer without touching the heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orvel/core/string.h"

namespace orvel {

// Fixed buffer for number texts. Appending writes at length and advances it;
// the writers do not check the capacity (at most 135 characters, leaving room
// for the terminator that terminate() writes).
struct NumberBuffer {
    char text[136];
    std::uint64_t length = 0;

    void clear() { length = 0; }
    // Writes the NUL at the current length and returns the text.
    const char *terminate() {
        text[length] = 0;
        return text;
    }
};

// --- entry points: null -> cause "(null)", "" -> cause "(empty)", leading
// white space skipped, then the strict core reader --------------------------
double getDoubleValue(const char *text);
std::int32_t getIntegerValue(const char *text);
std::uint64_t getUnsignedValue(const char *text);
bool getBoolValue(const char *text);

double getDoubleValue(const STRING &text);
std::int32_t getIntegerValue(const STRING &text);
std::uint64_t getUnsignedValue(const STRING &text);
bool getBoolValue(const STRING &text);

// --- core readers -----------------------------------------------------------
// Strict without end; lenient with end (stores where reading stopped).
double parseDouble(const char *text, const char **end = nullptr);
// Base up to 36; separator (0 for none) is skipped wherever it occurs.
std::int32_t parseInteger(const char *text, int base = 10, char separator = 0,
                          const char **end = nullptr);
std::uint64_t parseUnsigned(const char *text);
// "T", "TRUE", "F", "FALSE" in any case, or an integer (non-zero is true).
bool parseBool(const char *text);
// Strict decimal reader for -128..127 (numeric character references).
std::int8_t parseInt8(const char *text);

// --- writers ----------------------------------------------------------------
STRING formatNumber(int value);
STRING formatNumber(long value);
STRING formatNumber(long long value);
STRING formatNumber(unsigned int value);
STRING formatNumber(unsigned long value);
STRING formatNumber(unsigned long long value);

// Automatic precision, no width, no separator, '.'.
STRING formatFloat(double value);

// Appends the decimal digits of value; with width > 0 and fill not NUL the
// digits are padded on the left with fill to min(width, 128) characters.
void appendNumber(NumberBuffer &buffer, std::uint64_t value, int width = 0, char fill = 0);

// Appends x with precision fractional digits (negative: automatic, up to 15
// significant fractional digits without trailing zeros), an optional
// thousands separator (NUL for none) and the given decimal point, right
// aligned to width (0: no minimum width). Large magnitudes, or a text longer
// than a non-zero width, use the exponent form.
void appendFloat(NumberBuffer &buffer, double x, int width = 0, int precision = -1,
                 char separator = 0, char point = '.');

}  // namespace orvel
