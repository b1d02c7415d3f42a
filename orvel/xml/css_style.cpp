// The CSS property table and the style record's helpers.
#include "orvel/xml/css_style.h"

namespace orvel::xml {

void CssStyle::clear() {
    for (CssValue &v : values)
        v = CssValue();
}

// Looked up linearly by name; the first matching row wins (padding-bottom
// appears twice, harmlessly).
const CssPropertyInfo cssPropertyTable[] = {
    {"background", cssBackground, false, true, ""},
    {"background-color", cssBackgroundColor, true, false, "transparent"},
    {"background-image", cssBackgroundImage, false, false, "none"},
    {"border", cssBorder, false, true, ""},
    {"border-color", cssBorderColor, false, true, ""},
    {"border-bottom", cssBorderBottom, false, true, ""},
    {"border-bottom-color", cssBorderBottomColor, false, false, ""},
    {"border-bottom-style", cssBorderBottomStyle, false, false, "none"},
    {"border-bottom-width", cssBorderBottomWidth, false, false, ""},
    {"border-left", cssBorderLeft, false, true, ""},
    {"border-left-color", cssBorderLeftColor, false, false, ""},
    {"border-left-style", cssBorderLeftStyle, false, false, "none"},
    {"border-left-width", cssBorderLeftWidth, false, false, ""},
    {"border-top", cssBorderTop, false, true, ""},
    {"border-top-color", cssBorderTopColor, false, false, ""},
    {"border-top-style", cssBorderTopStyle, false, false, "none"},
    {"border-top-width", cssBorderTopWidth, false, false, ""},
    {"border-right", cssBorderRight, false, true, ""},
    {"border-right-color", cssBorderRightColor, false, false, ""},
    {"border-right-style", cssBorderRightStyle, false, false, "none"},
    {"border-right-width", cssBorderRightWidth, false, false, ""},
    {"border-style", cssBorderStyle, false, true, ""},
    {"border-width", cssBorderWidth, false, true, ""},
    {"bottom", cssBottom, false, false, ""},
    {"color", cssColor, true, false, ""},
    {"display", cssDisplay, false, false, "inline"},
    {"float", cssFloat, false, false, "none"},
    {"font-family", cssFontFamily, true, false, ""},
    {"font-size", cssFontSize, true, false, ""},
    {"font-style", cssFontStyle, true, false, ""},
    {"font-weight", cssFontWeight, true, false, ""},
    {"height", cssHeight, false, false, ""},
    {"left", cssLeft, false, false, ""},
    {"letter-spacing", cssLetterSpacing, true, false, ""},
    {"line-height", cssLineHeight, true, false, ""},
    {"list-style-type", cssListStyleType, true, false, ""},
    {"margin", cssMargin, false, true, ""},
    {"margin-left", cssMarginLeft, false, false, ""},
    {"margin-right", cssMarginRight, false, false, ""},
    {"margin-top", cssMarginTop, false, false, ""},
    {"margin-bottom", cssMarginBottom, false, false, ""},
    {"padding", cssPadding, false, true, ""},
    {"padding-bottom", cssPaddingBottom, false, false, ""},
    {"padding-left", cssPaddingLeft, false, false, ""},
    {"padding-right", cssPaddingRight, false, false, ""},
    {"padding-top", cssPaddingTop, false, false, ""},
    {"padding-bottom", cssPaddingBottom, false, false, ""},
    {"position", cssPosition, false, false, "static"},
    {"right", cssRight, false, false, ""},
    {"text-align", cssTextAlign, true, false, "left"},
    {"text-decoration", cssTextDecoration, false, false, ""},
    {"text-indent", cssTextIndent, true, false, ""},
    {"top", cssTop, false, false, ""},
    {"white-space", cssWhiteSpace, false, false, "normal"},
    {"width", cssWidth, false, false, ""},
};

const std::size_t cssPropertyTableSize = sizeof(cssPropertyTable) / sizeof(cssPropertyTable[0]);

const CssPropertyInfo *findCssProperty(const STRING &name) {
    if (name.isEmpty())
        return nullptr;
    for (const CssPropertyInfo &row : cssPropertyTable) {
        if (name.compareI(row.name) == 0)
            return &row;
    }
    return nullptr;
}

}  // namespace orvel::xml
