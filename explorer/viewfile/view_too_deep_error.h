// ViewTooDeepError: a view whose region is finer than the program can hold.
//
// Deep bounds are stored on a binary grid with a fixed number of bits, so
// there is a deepest view (deep_region.h). A view file, a picture or --view
// that asks for a deeper one is refused with this error, which says how wide
// the region is and how wide the deepest one may be, rather than with the
// message of a file that holds no view at all.
#pragma once

#include "explorer/view/deep_region.h"
#include "orvel/core/exceptions.h"

class ViewTooDeepError : public orvel::LibraryException {
public:
    // region: the candidate, ordered and deep; its smaller side is shown.
    explicit ViewTooDeepError(const PreciseRegion &region);
};
