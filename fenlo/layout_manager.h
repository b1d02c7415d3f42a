// The optional object that arranges a window's children when its client area
// changes size. The window owns it.
#pragma once

#include "fenlo/process_status.h"
#include "orvel/containers/array.h"

namespace fenlo {

class BasicWindow;

class LayoutManager {
public:
    virtual ~LayoutManager() = default;
    virtual void arrange(orvel::Array<BasicWindow *> &children, const Size &clientSize) = 0;
};

}  // namespace fenlo
