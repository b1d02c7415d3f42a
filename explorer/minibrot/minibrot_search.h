// The minibrot finder: the nearest minibrot of a region, found as the window's
// key and apfel-render find it. The period comes from the ball iteration of
// the disc round the region (ball_period.h), the nucleus from Newton's method
// started at the region's centre or, where that misses, at the centre of the
// quarter of the region that still holds a candidate (nucleus.h); its accuracy
// is refined until it lies far below the minibrot's size (minibrot_size.h). A
// candidate period whose nucleus Newton does not reach inside the region makes
// way for the next candidate, up to a few.
#pragma once

#include <string>

#include "explorer/minibrot/nucleus.h"
#include "explorer/minibrot/precise_complex.h"
#include "explorer/view/deep_region.h"

struct Minibrot {
    int period = 0;
    // The nucleus, accurate to far below the size.
    DeepReal cx;
    DeepReal cy;
    // The complex scale of the minibrot's copy of the set (minibrot_size.h).
    ComplexExp scale;
    // |scale|, and its angle in radians.
    FloatExp size;
    double angle = 0.0;
};

enum class SearchOutcome {
    found,
    noMinibrot,    // no candidate period at all within the limit
    notConverged,  // Newton's method reached no nucleus in the region for any candidate
    stopped,       // the stop check ended the search
};

struct MinibrotSearch {
    SearchOutcome outcome = SearchOutcome::noMinibrot;
    Minibrot minibrot; // when found
    // No minibrot because every point of the region escapes.
    bool escapes = false;
    // What happened, in a line for the overlay or the terminal: "period 3,
    // size 1.9e-02" or why nothing was found.
    std::string message;
};

// Candidate periods tried before the search gives up.
inline constexpr int kMaxCandidatePeriods = 12;

// Looks for the minibrot of lowest period whose nucleus lies in region,
// periods up to maxPeriod; where Newton's method reaches none, in regions
// round the same centre 16, 256, ... times smaller (the nearest minibrot to
// the centre, then).
MinibrotSearch findMinibrot(const PreciseRegion &region, int maxPeriod, const StopCheck &stop = {});

// From a nucleus Newton's method reached to accuracy: the nucleus refined
// until it is known far below the minibrot's size, with size and angle.
MinibrotSearch refineMinibrot(NewtonResult found, FloatExp accuracy, const StopCheck &stop = {});

// Text of a size in the overlay's and the tool's form: "1.90e-02", also far
// below the range of doubles ("8.04e-101").
std::string sizeText(const FloatExp &size);

// A region centred on the minibrot's nucleus, its smaller side factor times
// the size, with the height / width ratio aspect. At factor 4 the copy (from
// nucleus - 2 scale to nucleus + 0.25 scale) fits whichever way it faces.
PreciseRegion frameMinibrot(const Minibrot &minibrot, double factor, double aspect);

// A region round (x, y) whose smaller side is `side`, with the height / width
// ratio aspect.
PreciseRegion regionAround(const DeepReal &x, const DeepReal &y, const DeepReal &side, double aspect);

// The iteration limit a view of the minibrot needs: the current one, raised to
// ten periods (capped at kMaxIterationsCap).
int framedIterationLimit(int current, int period);
