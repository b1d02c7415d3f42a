// Diving: from a view to a target view of a chosen depth, one minibrot after
// the other. Each step finds the nearest minibrot of the current region
// (minibrot_search.h), then zooms to a point just outside it, beside the cleft
// between its cardioid and its largest bulb, to a region about
// size^1.5 across: there the minibrot's orbit meets the point's once more and
// the next minibrot, of about twice the period, lies far below. The periods
// grow with the logarithm of the depth, not with a power of it. Once a
// minibrot is found that a region of the chosen depth frames, that region,
// centred on it, is the target. The same start gives the same target.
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

// Steps before a dive gives up.
inline constexpr int kMaxDiveSteps = 200;

// depth: the smaller side of the target region; the target has the start's
// height / width ratio. report (if set) hears a line per step.
DiveResult diveToDepth(const PreciseRegion &start, const DeepReal &depth, int maxPeriod,
                       const std::function<void(const std::string &)> &report = {}, const StopCheck &stop = {});
