// Fuzz target: deep bounds written and read back.
//
// Odd first byte: a deep region built from the input (centre, width from
// 2^-32 down past the deepest view the program holds, aspect) is set, saved
// as a view file and as a picture's view text, and read back; every way
// back gives the very same region, bit for bit, also when one bound is
// spelled differently (the spellings the view file's number reader takes).
// A region too deep to hold is refused with ViewTooDeepError by every reader.
// Even first byte: the rest is a bound's text; whenever the view file's
// double reader takes it, the full-precision reader takes it too, with a
// value the double lies close to.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "explorer/view/deep_parse.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_bounds.h"
#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/view_load.h"
#include "explorer/viewfile/view_png.h"
#include "explorer/viewfile/view_too_deep_error.h"
#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/view_check.h"

namespace {

// A number in [0, 1) from up to count bytes of the input, one byte per 8 bits.
DeepReal fraction(fuzz::ByteSource &source, int count) {
    DeepReal value = 0;
    for (int k = 1; k <= count; ++k)
        value += ldexp(DeepReal(source.byte()), -8 * k);
    return value;
}

// The same number in another spelling the view file's reader takes.
std::string respelled(const std::string &plain, std::uint8_t how) {
    switch (how % 4) {
    case 0:
        return plain + "e" + std::string(how / 4 % 20, '0') + "0";
    case 1:
        return std::string(how / 4 % 5, ' ') + plain;
    case 2:
        return plain + "E+0" + std::string("xyz", how / 4 % 4);
    default: {
        // The point moved to the end, the exponent making up for it.
        // Only where the double reader can still add the digits up.
        std::string digits = plain;
        const std::size_t point = digits.find('.');
        if (point == std::string::npos || digits.size() > 300)
            return plain + "e0";
        const std::size_t shift = digits.size() - point - 1;
        digits.erase(point, 1);
        return digits + "e-" + std::to_string(shift);
    }
    }
}

MandelbrotView fromFile(const std::string &text) {
    std::istringstream stream(text);
    MandelbrotView view;
    FUZZ_CHECK(loadViewStream(view, stream));
    return view;
}

void checkRoundTrips(fuzz::ByteSource &source) {
    const int bits = 32 + (source.byte() | source.byte() << 8) % 16300;
    const DeepReal width = ldexp(1 + fraction(source, 2), -bits);
    const DeepReal height = width * (1 + DeepReal(source.byte()) / 64);
    const int centreBytes = 2 + source.byte() % 8 + bits / 8 * (source.byte() % 2);
    const DeepReal cx = -2 + fraction(source, centreBytes) * DeepReal("2.5");
    const DeepReal cy = DeepReal("-1.25") + fraction(source, centreBytes) * DeepReal("2.5");
    PreciseRegion candidate;
    candidate.xMin = cx - width / 2;
    candidate.xMax = cx + width / 2;
    candidate.yMin = cy - height / 2;
    candidate.yMax = cy + height / 2;
    const std::uint8_t spelling = source.byte();
    const int which = source.byte() % 4;

    MandelbrotView view;
    if (isTooDeep(candidate)) {
        // Every reader refuses it alike; the view stays as it was.
        std::array<orvel::STRING, 4> texts;
        const DeepReal *bounds[4] = {&candidate.xMin, &candidate.xMax, &candidate.yMin, &candidate.yMax};
        for (int i = 0; i < 4; ++i)
            texts[i] = bounds[i]->str(0, std::ios_base::scientific).c_str();
        bool refused = false;
        try {
            applyBoundAttributes(view, candidate.nearestDoubles(), texts);
        } catch (const ViewTooDeepError &) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        FUZZ_CHECK(!view.preciseRegion);
        return;
    }
    if (!setPreciseRegion(view, candidate))
        return; // outside the home region
    fuzz::checkView(view);

    const std::string file = generateViewText(view).c_str();
    const std::string picture = exactViewText(view).c_str();
    MandelbrotView fromPicture;
    FUZZ_CHECK(applyViewText(fromPicture, picture));
    FUZZ_CHECK(fuzz::sameRegion(fromPicture, view));
    if (!view.preciseRegion)
        return; // a view file rounds the double regime's bounds, as it always has
    FUZZ_CHECK(fuzz::sameRegion(fromFile(file), view));

    // One bound in another spelling, in a file and in a picture's text.
    const auto texts = boundAttributeTexts(view);
    const std::string name = std::string(kBoundAttributes[which]) + "=\"";
    const std::string plain = texts[which].c_str();
    std::string changed = file;
    changed.replace(changed.find(name) + name.size(), plain.size(), respelled(plain, spelling));
    FUZZ_CHECK(fuzz::sameRegion(fromFile(changed), view));
    MandelbrotView respelledPicture;
    FUZZ_CHECK(applyViewText(respelledPicture, changed));
    FUZZ_CHECK(fuzz::sameRegion(respelledPicture, view));
}

void checkReadersAgree(const std::string &text) {
    double nearest = 0;
    try {
        nearest = orvel::getDoubleValue(text.c_str());
    } catch (const orvel::LibraryException &) {
        return;
    }
    const auto precise = parseDeepReal(text);
    FUZZ_CHECK(precise);
    // The double reader sums digit by digit, so it is only close.
    const double value = static_cast<double>(*precise);
    FUZZ_CHECK(std::abs(value - nearest) <= 1e-12 * std::abs(value) + 1e-300);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ByteSource source(data, size);
    if (source.byte() % 2 == 0) {
        checkReadersAgree(source.restAsText());
        return 0;
    }
    checkRoundTrips(source);
    return 0;
}
