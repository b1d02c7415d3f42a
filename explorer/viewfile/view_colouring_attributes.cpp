// Writing and reading the depth colouring's attributes.
#include "explorer/viewfile/view_colouring_attributes.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"

using orvel::STRING;

namespace {

// The nearest double to the text, so that every value written reads back
// bit for bit (the general number reader may be an ulp off).
double exactReal(const STRING &text, const char *name) {
    const char *begin = text.c_str();
    const char *end = begin + std::strlen(begin);
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        throw orvel::LibraryException(STRING("invalid number in attribute ") + name + ": " + text);
    return value;
}

} // namespace

void writeColouringAttributes(orvel::xml::Element &area, const DepthColouring &c) {
    if (!c.inUse())
        return;
    area.setStringAttribute(kAttributeColourScale, colourScaleName(c.scale));
    area.setStringAttribute(kAttributeCycleDensity, orvel::formatFloat(c.density));
    area.setStringAttribute(kAttributeCyclePhase, orvel::formatFloat(c.phase));
    area.setBoolAttribute(kAttributeLogCount, c.logCount);
    area.setBoolAttribute(kAttributeSmooth, c.smooth);
    area.setBoolAttribute(kAttributeDistance, c.distance);
    area.setBoolAttribute(kAttributeSlope, c.slope);
    area.setStringAttribute(kAttributeLightAngle, orvel::formatFloat(c.lightAngle));
    area.setStringAttribute(kAttributeLightHeight, orvel::formatFloat(c.lightHeight));
}

DepthColouring readColouringAttributes(const orvel::xml::Element &area) {
    DepthColouring c;
    const auto present = [&area](const char *name, STRING &text) {
        text = area.getAttribute(STRING(name)).convertToCharset(orvel::csANSI);
        return !text.isEmpty();
    };
    STRING text;
    if (present(kAttributeColourScale, text) && !colourScaleFromName(text.c_str(), c.scale))
        c.scale = ColourScale::limit;
    if (present(kAttributeCycleDensity, text)) {
        const double density = exactReal(text, kAttributeCycleDensity);
        if (density > 0.0)
            c.density = density;
    }
    if (present(kAttributeCyclePhase, text))
        c.phase = exactReal(text, kAttributeCyclePhase);
    if (present(kAttributeLogCount, text))
        c.logCount = orvel::getBoolValue(text);
    if (present(kAttributeSmooth, text))
        c.smooth = orvel::getBoolValue(text);
    if (present(kAttributeDistance, text))
        c.distance = orvel::getBoolValue(text);
    if (present(kAttributeSlope, text))
        c.slope = orvel::getBoolValue(text);
    if (present(kAttributeLightAngle, text))
        c.lightAngle = exactReal(text, kAttributeLightAngle);
    if (present(kAttributeLightHeight, text))
        c.lightHeight = exactReal(text, kAttributeLightHeight);
    return c;
}
