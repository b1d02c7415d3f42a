// The four region bounds of a view file in both regimes. In the double regime
// they are written with formatFloat and read with getDoubleValue, exactly as
// always. A deep view writes its bounds with enough digits to come back
// exactly (deep_text.h) in the same attributes.
//
// Every bound is also read in full precision, in the very syntax its double
// reader accepted, and the regime follows from those values alone: a view
// never drops to doubles because of how one of its numbers is spelled. A text
// the double reader took but the full-precision reader cannot read refuses
// the view, naming the attribute; so does a view too deep to hold.
#pragma once

#include <array>

#include "explorer/view/deep_region.h"
#include "explorer/view/region.h"
#include "explorer/view/view.h"
#include "orvel/core/string.h"

// xMin, xMax, yMin, yMax as the attributes hold them.
std::array<orvel::STRING, 4> boundAttributeTexts(const MandelbrotView &view);

// The attribute names of the bounds, in the order of boundAttributeTexts.
extern const std::array<const char *, 4> kBoundAttributes;

// parseDeepReal (deep_parse.h) for the bound named attribute; a text it cannot read
// raises BadNumericFormatError naming the attribute.
DeepReal preciseBound(const orvel::STRING &text, const char *attribute);

// Applies bounds read both ways: a deep region goes to setPreciseRegion (one
// too deep for the grid raises ViewTooDeepError), any other to
// setRegion(doubles), as the double regime always has.
bool applyBounds(MandelbrotView &view, const Region &doubles, const PreciseRegion &precise);

// Both steps for bound texts that their double reader has already taken
// (doubles holds its values), as --view gives them.
bool applyBoundAttributes(MandelbrotView &view, const Region &doubles, const std::array<orvel::STRING, 4> &texts);
