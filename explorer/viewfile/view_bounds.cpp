// Writing and applying the bound attributes in either regime.
#include "explorer/viewfile/view_bounds.h"

#include <optional>
#include <string>

#include "explorer/view/deep_region.h"
#include "explorer/view/deep_parse.h"
#include "explorer/view/deep_text.h"
#include "orvel/core/numbers.h"

std::array<orvel::STRING, 4> boundAttributeTexts(const MandelbrotView &view) {
    if (!view.preciseRegion) {
        return {orvel::formatFloat(view.xMin), orvel::formatFloat(view.xMax), orvel::formatFloat(view.yMin),
                orvel::formatFloat(view.yMax)};
    }
    const PreciseRegion &r = *view.preciseRegion;
    const int bits = gridBits(r);
    auto text = [bits](const DeepReal &v) { return orvel::STRING(exactBoundText(v, bits).c_str()); };
    return {text(r.xMin), text(r.xMax), text(r.yMin), text(r.yMax)};
}

bool applyBoundAttributes(MandelbrotView &view, const Region &doubles, const std::array<orvel::STRING, 4> &texts) {
    PreciseRegion precise;
    DeepReal *targets[4] = {&precise.xMin, &precise.xMax, &precise.yMin, &precise.yMax};
    for (int i = 0; i < 4; ++i) {
        const std::optional<DeepReal> value = parseDeepReal(std::string(texts[i].c_str()));
        if (!value)
            return view.setRegion(doubles);
        *targets[i] = *value;
    }
    if (!isDeepRegion(precise))
        return view.setRegion(doubles);
    return setPreciseRegion(view, precise);
}
