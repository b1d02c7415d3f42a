// The window's minibrot key as a plain function of the view, so that it runs
// the same on the window's thread (the double regime, where a search is
// quick) or off it (the deep regime) and is tested without a window: find
// the nearest minibrot of the view's region, then frame it.
#pragma once

#include <string>

#include "explorer/minibrot/precise_complex.h"

class MandelbrotView;

// The framed region's smaller side in minibrot sizes.
inline constexpr double kMinibrotFrameFactor = 4.0;
// Periods searched at least, whatever the view's limit: a view's limit is
// often below the period of the minibrots it shows.
inline constexpr int kMinSearchPeriod = 100000;

struct MinibrotZoom {
    bool changed = false;
    // For the overlay: "Minibrot: period 3, size 1.90e-02", or why nothing
    // changed ("Minibrot: no minibrot: the whole view escapes").
    std::string note;
};

// Finds the nearest minibrot of the view's region and, when there is one,
// sets the region that frames it at factor times its size with the view's
// height / width ratio, raising the limit to ten periods. When the view
// already frames that minibrot (a second press), it goes on in steps: to the
// next, deeper minibrot beside it as one step of the dive finds it (dive.h),
// framed the same way. Nothing changes
// when none is found, when the search is stopped or when the framed region
// cannot be held.
MinibrotZoom zoomToMinibrot(MandelbrotView &view, double factor = kMinibrotFrameFactor,
                            const StopCheck &stop = {});
