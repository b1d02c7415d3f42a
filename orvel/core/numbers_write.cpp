// The number writers. Digits are produced one at a time with floating-point
// steps (fmod, division, truncation), never through printf, so the output
// does not depend on the C locale and shows the exact base-2 value.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "orvel/core/numbers.h"
#include "orvel/core/power10.h"

namespace orvel {

namespace {

// Room left for the terminator that NumberBuffer::terminate writes.
constexpr std::uint64_t kBufferLimit = sizeof(NumberBuffer::text) - 1;

// Characters beyond the buffer's room are dropped rather than written past it.
void put(NumberBuffer &buffer, char c) {
    if (buffer.length < kBufferLimit) buffer.text[buffer.length++] = c;
}

void putReversed(NumberBuffer &buffer, const char *staged, int count) {
    while (count > 0) put(buffer, staged[--count]);
}

// 10^|g| applied so that the result is the mantissa of x; for exponents
// whose power is not a finite double the scaling is done in two steps.
double scaleToMantissa(double x, int g) {
    if (g > 0) return x * (1 / power10(static_cast<std::uint32_t>(g)));
    std::uint32_t magnitude = static_cast<std::uint32_t>(-g);
    if (magnitude > 300) return x * power10(300) * power10(magnitude - 300);
    return x * power10(magnitude);
}

// The integer part of v >= 0, digit by digit from the lowest, with an
// optional thousands separator.
void appendIntegerPart(NumberBuffer &buffer, double v, char separator) {
    char staged[64];
    int count = 0;
    int groupCounter = 0;
    do {
        // Truncated before the character code is added: fmod(v, 10) + 48 can
        // round up to the next digit's code when the remainder is a hair
        // below a whole number (11.999999999999998 gave a '2').
        staged[count++] = static_cast<char>(static_cast<int>(std::fmod(v, 10)) + 48);
        v = v / 10;
        if (separator != 0) {
            if (v != 0) {
                ++groupCounter;
                if (groupCounter % 3 == 0 && v >= 1) staged[count++] = separator;
            } else {
                groupCounter = 0;
            }
        }
    } while (v >= 1 && count < 62);
    putReversed(buffer, staged, count);
}

// True when the fraction of x, rounded as automatic precision rounds it (a
// half unit of the 15th digit added), reaches 1: 3.9999999999999996 is
// written as 4, not as "3." followed by a digit ten.
bool automaticFractionRoundsUp(double x) {
    double v = std::fabs(x);
    double f = v - std::floor(v);
    return f != 0 && scaleToMantissa(f, -1) + 1e-15 * 5 >= 10;
}

void appendFraction(NumberBuffer &buffer, double x, int precision, char point) {
    double v = std::fabs(x);
    bool big = v >= 1;
    double f = v - std::floor(v);
    if (f == 0) {
        if (precision > 0) {
            put(buffer, point);
            for (int i = 0; i < precision; ++i) put(buffer, '0');
        }
        return;
    }
    std::uint64_t fractionStart = buffer.length;
    put(buffer, point);
    int e = static_cast<int>(std::floor(std::log10(f)));
    f = scaleToMantissa(f, e);
    int leadingZeros = -1 - e;
    int n;
    if (precision < 0) f = f + 1e-15 * 5;
    // The half unit added for automatic precision (or a log10 a hair low)
    // can leave the mantissa at 10, whose digit would be ':'; it is the
    // next power of ten then. The carry into the units is taken by
    // appendFloat before the integer part is written.
    if (f >= 10 && leadingZeros > 0) {
        f = f / 10;
        --leadingZeros;
    }
    n = precision >= 0 ? precision : (big ? 15 : leadingZeros + 15);
    for (int i = 0; i < leadingZeros && n > 0; ++i, --n) put(buffer, '0');
    while (f != 0 && n > 0) {
        put(buffer, static_cast<char>(static_cast<int>(f) + 48));
        --n;
        f = (f - std::floor(f)) * 10;
    }
    if (precision < 0) {
        while (buffer.length > fractionStart && buffer.text[buffer.length - 1] == '0') --buffer.length;
        while (buffer.length > fractionStart && buffer.text[buffer.length - 1] == point) --buffer.length;
    }
}

void appendText(NumberBuffer &buffer, const char *text) {
    while (*text != 0) put(buffer, *text++);
}

}  // namespace

void appendNumber(NumberBuffer &buffer, std::uint64_t value, int width, char fill) {
    char staged[128];
    int count = 0;
    do {
        staged[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (width > 0 && fill != 0) {
        int limit = width < 128 ? width : 128;
        while (count < limit) staged[count++] = fill;
    }
    putReversed(buffer, staged, count);
}

void appendFloat(NumberBuffer &buffer, double x, int width, int precision, char separator,
                 char point) {
    if (width < 0) width = 0;
    if (std::isnan(x)) {
        appendText(buffer, "nan");
        return;
    }
    if (std::isinf(x)) {
        appendText(buffer, x < 0 ? "-inf" : "inf");
        return;
    }
    std::uint64_t start = buffer.length;

    int g = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    int o = g < 0 ? 2 - g : g + 1;
    int w = x < 0 ? o + 1 : o;

    if ((width != 0 && width < w) || o > 17) {
        double t = scaleToMantissa(x, g);
        char suffix[16];
        int suffixLength = 0;
        suffix[suffixLength++] = 'e';
        if (g < 0) suffix[suffixLength++] = '-';
        int magnitude = g < 0 ? -g : g;
        char digits[12];
        int digitCount = 0;
        do {
            digits[digitCount++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (digitCount > 0) suffix[suffixLength++] = digits[--digitCount];
        // A width the suffix uses up means no minimum width for the mantissa
        // (a width that stayed negative would pick the exponent form forever).
        if (width > 0) width = width > suffixLength ? width - suffixLength : 0;
        appendFloat(buffer, t, width, precision, separator, point);
        while (buffer.length > start && buffer.text[buffer.length - 1] == point) --buffer.length;
        for (int i = 0; i < suffixLength; ++i) put(buffer, suffix[i]);
        return;
    }

    if (precision >= 0) {
        double r = std::pow(10.0, -precision - 1) * 5;
        if (x > 0) x = x + r;
        if (x < 0) x = x - r;
    }
    if (precision < 0 && automaticFractionRoundsUp(x)) x = std::copysign(std::floor(std::fabs(x)) + 1, x);
    if (x >= 0) {
        appendIntegerPart(buffer, x, separator);
    } else {
        put(buffer, '-');
        appendIntegerPart(buffer, x * -1, separator);
    }
    if (precision != 0) appendFraction(buffer, x, precision, point);

    std::uint64_t used = buffer.length - start;
    std::uint64_t wanted = static_cast<std::uint64_t>(width);
    if (start + wanted > kBufferLimit) wanted = kBufferLimit - start;
    if (used < wanted) {
        std::uint64_t pad = wanted - used;
        std::memmove(buffer.text + start + pad, buffer.text + start, used);
        std::memset(buffer.text + start, ' ', pad);
        buffer.length += pad;
    }
}

STRING formatFloat(double value) {
    NumberBuffer buffer;
    appendFloat(buffer, value, 0, -1, 0, '.');
    return STRING(buffer.terminate());
}

namespace {

STRING formatSigned(long long value) {
    NumberBuffer buffer;
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        put(buffer, '-');
        magnitude = 0 - magnitude;
    }
    appendNumber(buffer, magnitude);
    return STRING(buffer.terminate());
}

STRING formatUnsigned(unsigned long long value) {
    NumberBuffer buffer;
    appendNumber(buffer, value);
    return STRING(buffer.terminate());
}

}  // namespace

STRING formatNumber(int value) { return formatSigned(value); }
STRING formatNumber(long value) { return formatSigned(value); }
STRING formatNumber(long long value) { return formatSigned(value); }
STRING formatNumber(unsigned int value) { return formatUnsigned(value); }
STRING formatNumber(unsigned long value) { return formatUnsigned(value); }
STRING formatNumber(unsigned long long value) { return formatUnsigned(value); }

}  // namespace orvel
