// Writing the bound attributes, reading them in full precision, applying them
// in either regime.
#include "explorer/viewfile/view_bounds.h"

#include "explorer/view/deep_parse.h"
#include "explorer/view/deep_text.h"
#include "explorer/viewfile/attribute_error.h"
#include "explorer/viewfile/view_file_format.h"
#include "explorer/viewfile/view_too_deep_error.h"
#include "orvel/core/numbers.h"

const std::array<const char *, 4> kBoundAttributes = {kAttributeXMin, kAttributeXMax, kAttributeYMin,
                                                      kAttributeYMax};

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

DeepReal preciseBound(const orvel::STRING &text, const char *attribute) {
    return readAttributeValue(attribute, true, [&text] {
        const std::optional<DeepReal> value = parseDeepReal(text.c_str());
        if (!value) {
            orvel::BadNumericFormatError error;
            error.addCause(text);
            throw error;
        }
        return *value;
    });
}

bool applyBounds(MandelbrotView &view, const Region &doubles, const PreciseRegion &precise) {
    if (!isDeepRegion(precise))
        return view.setRegion(doubles);
    if (isTooDeep(precise))
        throw ViewTooDeepError(precise);
    return setPreciseRegion(view, precise);
}

bool applyBoundAttributes(MandelbrotView &view, const Region &doubles, const std::array<orvel::STRING, 4> &texts) {
    PreciseRegion precise;
    DeepReal *targets[4] = {&precise.xMin, &precise.xMax, &precise.yMin, &precise.yMax};
    for (int i = 0; i < 4; ++i)
        *targets[i] = preciseBound(texts[i], kBoundAttributes[i]);
    return applyBounds(view, doubles, precise);
}
