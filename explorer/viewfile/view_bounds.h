// The four region bounds of a view file in both regimes. In the double regime
// they are written with formatFloat and read with getDoubleValue, exactly as
// always. A deep view writes its bounds with enough digits to come back
// exactly (deep_text.h) in the same attributes; when a file's bounds, read in
// full precision, make a deep region, the view opens deep.
#pragma once

#include <array>

#include "explorer/view/region.h"
#include "explorer/view/view.h"
#include "orvel/core/string.h"

// xMin, xMax, yMin, yMax as the attributes hold them.
std::array<orvel::STRING, 4> boundAttributeTexts(const MandelbrotView &view);

// Applies a file's bounds: doubles is what getDoubleValue read from texts.
// Deep bounds go to setPreciseRegion, all others to setRegion(doubles).
bool applyBoundAttributes(MandelbrotView &view, const Region &doubles, const std::array<orvel::STRING, 4> &texts);
