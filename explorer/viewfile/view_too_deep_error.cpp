// Message composition of ViewTooDeepError.
#include "explorer/viewfile/view_too_deep_error.h"

#include <algorithm>
#include <ios>
#include <string>

namespace {

std::string scientific(const DeepReal &value) {
    return value.str(2, std::ios_base::scientific);
}

} // namespace

ViewTooDeepError::ViewTooDeepError(const PreciseRegion &region)
    : orvel::LibraryException(orvel::STRING("View Too Deep")) {
    const DeepReal side = std::min<DeepReal>(region.xMax - region.xMin, region.yMax - region.yMin);
    addCause(orvel::STRING(("the region is " + scientific(side) + " across, the smallest this program holds is " +
                            scientific(smallestDeepSide()))
                               .c_str()));
}
