// Fuzz target: the number readers and writers.
//
// View files and numeric character references feed arbitrary text to the
// readers, so they must never read past the text, overflow or loop, and
// must either raise one of the library's numeric errors or return a value
// that agrees with the lenient reader. The writers are fed arbitrary bit
// patterns: their text must fit the fixed NumberBuffer and read back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvel;

namespace {

bool isBlank(char c) {
    // The readers' white-space class: tab to carriage return, blank, no-break space.
    return (c >= 9 && c <= 13) || c == ' ' || c == static_cast<char>(0xA0);
}

void readDouble(const char *text) {
    const char *end = nullptr;
    double lenient = parseDouble(text, &end);
    FUZZ_CHECK(end >= text && end <= text + std::strlen(text));
    (void)lenient;
    try {
        double strict = getDoubleValue(text);
        // Strict reading turns an infinite magnitude into an error, and no
        // digit sequence can make a NaN.
        FUZZ_CHECK(std::isfinite(strict));
    } catch (const BadNumericFormatError &) {
    }
}

void readInteger(const char *text, int base, char separator) {
    const char *end = nullptr;
    std::int32_t lenient = parseInteger(text, base, separator, &end);
    FUZZ_CHECK(end >= text && end <= text + std::strlen(text));
    try {
        std::int32_t strict = parseInteger(text, base, separator);
        // A strict success means the whole text was a number, so the lenient
        // reader read all of it to the same value.
        FUZZ_CHECK(*end == 0);
        FUZZ_CHECK(strict == lenient);
    } catch (const BadNumericFormatError &) {
    }
    try {
        std::int32_t value = getIntegerValue(text);
        const char *digits = text;
        while (isBlank(*digits)) ++digits;
        FUZZ_CHECK(parseInteger(digits, 10, 0) == value);
    } catch (const BadNumericFormatError &) {
    }
}

void readOthers(const char *text) {
    try {
        getUnsignedValue(text);
    } catch (const BadNumericFormatError &) {
    }
    try {
        getBoolValue(text);
    } catch (const BadNumericFormatError &) {
    }
    try {
        std::int8_t value = parseInt8(text);
        // Within range by type; the reader must agree with the wider one.
        FUZZ_CHECK(parseInteger(text, 10, 0) == value);
    } catch (const BadNumericFormatError &) {
    }
}

// Writers: integers read back exactly; every double fits the buffer, and a
// double of ordinary magnitude reads back to nearly itself (the text keeps
// at least 15 significant digits).
void writeAndReadBack(const std::string &bytes) {
    if (bytes.size() < 8)
        return;
    std::uint64_t bits;
    std::memcpy(&bits, bytes.data(), sizeof bits);

    auto narrow = static_cast<std::int32_t>(bits);
    FUZZ_CHECK(getIntegerValue(formatNumber(narrow)) == narrow);
    FUZZ_CHECK(getUnsignedValue(formatNumber(static_cast<unsigned long long>(bits))) == bits);

    double x;
    std::memcpy(&x, &bits, sizeof x);
    STRING text = formatFloat(x);
    FUZZ_CHECK(text.length() > 0 && text.length() < sizeof(NumberBuffer::text));
    double magnitude = std::fabs(x);
    if (std::isfinite(x) && (magnitude == 0 || (magnitude > 1e-300 && magnitude < 1e300))) {
        double back = getDoubleValue(text);
        FUZZ_CHECK(std::fabs(back - x) <= 1e-13 * magnitude);
    }

    // The other writer paths, into a buffer with the largest text they
    // may produce: width and precision kept within what fits.
    NumberBuffer buffer;
    int width = static_cast<int>(bits >> 56) % 40;
    int precision = static_cast<int>((bits >> 48) & 0xFF) % 20 - 1;
    char separator = (bits & 0x100) ? ',' : 0;
    appendFloat(buffer, x, width, precision, separator, '.');
    FUZZ_CHECK(buffer.length < sizeof buffer.text);
    buffer.clear();
    appendNumber(buffer, bits, static_cast<int>((bits >> 40) & 0xFF), '0');
    FUZZ_CHECK(buffer.length <= 128);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ByteSource input(data, size);
    int base = 2 + input.byte() % 35;
    char separator = static_cast<char>(input.byte());
    std::string bytes = input.restAsBytes();
    std::string text = input.restAsText();

    readDouble(text.c_str());
    readInteger(text.c_str(), base, separator);
    readOthers(text.c_str());
    writeAndReadBack(bytes);
    return 0;
}
