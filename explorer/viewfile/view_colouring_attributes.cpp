// Writing and reading the depth colouring's attributes.
#include "explorer/viewfile/view_colouring_attributes.h"

#include "orvel/core/numbers.h"

using orvel::STRING;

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
        const double density = orvel::getDoubleValue(text);
        if (density > 0.0)
            c.density = density;
    }
    if (present(kAttributeCyclePhase, text))
        c.phase = orvel::getDoubleValue(text);
    if (present(kAttributeLogCount, text))
        c.logCount = orvel::getBoolValue(text);
    if (present(kAttributeSmooth, text))
        c.smooth = orvel::getBoolValue(text);
    if (present(kAttributeDistance, text))
        c.distance = orvel::getBoolValue(text);
    if (present(kAttributeSlope, text))
        c.slope = orvel::getBoolValue(text);
    if (present(kAttributeLightAngle, text))
        c.lightAngle = orvel::getDoubleValue(text);
    if (present(kAttributeLightHeight, text))
        c.lightHeight = orvel::getDoubleValue(text);
    return c;
}
