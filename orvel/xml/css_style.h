// CssStyle: the computed style of an XML element, one text value per
// supported CSS property.
//
// Values stay text (units, colours and keywords are not interpreted); a
// style is filled from an element's "style" attribute by parseStyle
// (css_reader.h) and then only copied or read. The node model asks it for
// "display" to tell inline from block elements.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orvel/core/string.h"

namespace orvel::xml {

struct CssValue {
    STRING value;                   // empty if not set
    std::uint8_t important = 0;     // followed by "!important"
    std::uint8_t fromShorthand = 0; // produced by expanding a shorthand
    std::uint16_t reserved = 0;
};

// Slots of CssStyle, in record order.
enum CssProperty : int {
    cssBackground, cssBackgroundColor, cssBackgroundImage, cssDisplay, cssFloat,
    cssPosition, cssLeft, cssRight, cssTop, cssBottom, cssWidth, cssHeight,
    cssMargin, cssMarginLeft, cssMarginRight, cssMarginTop, cssMarginBottom,
    cssPadding, cssPaddingLeft, cssPaddingRight, cssPaddingTop, cssPaddingBottom,
    cssBorder, cssBorderColor, cssBorderStyle, cssBorderWidth,
    cssBorderLeft, cssBorderRight, cssBorderTop, cssBorderBottom,
    cssBorderLeftColor, cssBorderRightColor, cssBorderTopColor, cssBorderBottomColor,
    cssBorderLeftStyle, cssBorderRightStyle, cssBorderTopStyle, cssBorderBottomStyle,
    cssBorderLeftWidth, cssBorderRightWidth, cssBorderTopWidth, cssBorderBottomWidth,
    cssColor, cssFontFamily, cssFontSize, cssFontWeight, cssFontStyle,
    cssTextDecoration, cssLetterSpacing, cssLineHeight, cssTextAlign, cssTextIndent,
    cssWhiteSpace, cssListStyleType,
    cssPropertyCount  // 54
};

class CssStyle {
public:
    // Every value empty, every flag 0.
    CssStyle() = default;

    CssValue &operator[](std::size_t slot) { return values[slot]; }
    const CssValue &operator[](std::size_t slot) const { return values[slot]; }
    void clear();

    CssValue values[cssPropertyCount];
};

// One row of the property table.
struct CssPropertyInfo {
    const char *name;
    int slot;
    bool inherited;         // carried for users of a style; not consulted here
    bool shorthand;         // expanded into its parts when set
    const char *initialValue; // carried for users of a style; not consulted here
};

extern const CssPropertyInfo cssPropertyTable[];
extern const std::size_t cssPropertyTableSize;  // 55 rows

// The first row whose name equals name without regard to case; null if none.
const CssPropertyInfo *findCssProperty(const STRING &name);

}  // namespace orvel::xml
