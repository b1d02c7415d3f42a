// Diving: from a view to a target view of a chosen depth, one minibrot after
// the other. The first step finds the nearest minibrot of the start's region
// (minibrot_search.h). Every further step goes to a point of interest beside
// the last minibrot: off its nucleus, in its own orientation, by half the
// geometric mean g of the scale it was found at and its size. That is where
// zooming towards it shows its embedded Julia set, and the point's orbit
// passes close to 0 at periods of about twice the minibrot's: the period
// whose Newton step from the point is shortest leads to the next nucleus,
// whose copy is about the 1.5th power of the last one's size. So the periods
// grow with a small power of the logarithm of the depth (about its 1.7th),
// not with a power of the depth. Once a
// minibrot is found that a region of the chosen depth frames, that region,
// centred on it, is the target. Everything is deterministic: the same start
// gives the same target.
#pragma once

#include <functional>
#include <string>

#include "explorer/minibrot/minibrot_search.h"

struct DiveResult {
    bool reached = false;
    // The target region (reached) and the last minibrot found in it.
    PreciseRegion region;
    Minibrot minibrot;
    int steps = 0;
    // Why it stopped short, when it did.
    std::string message;
};

// One step of the dive: the next minibrot beside m, found at `scale` (the
// view's size when it was found), deeper than m; or the reason there is none.
MinibrotSearch minibrotBeside(const Minibrot &m, const DeepReal &scale, int maxPeriod, const StopCheck &stop = {});

// Steps before a dive gives up.
inline constexpr int kMaxDiveSteps = 200;

// depth: the smaller side of the target region; the target has the start's
// height / width ratio. report (if set) hears a line per step. maxPeriod
// bounds the periods of the first search; later steps raise it to four times
// the last minibrot's period.
DiveResult diveToDepth(const PreciseRegion &start, const DeepReal &depth, int maxPeriod,
                       const std::function<void(const std::string &)> &report = {}, const StopCheck &stop = {});
