// The period of the nucleus to look for in a region: a disc round the
// region's centre is iterated as a ball (a centre orbit in full precision and
// a radius that bounds how far any point of the disc strays from it). The
// first iteration at which the ball contains 0 is the lowest period any
// nucleus in the disc can have, since a nucleus of period p has z_p = 0. It
// is a candidate, not a proof: Newton's method confirms it or not, and the
// later iterations at which the ball contains 0 again are the next
// candidates. So are the iterations at which the centre's orbit comes closer
// to 0 than ever before (the centre lies in the atom domain of that period):
// they go on where the ball has grown too large to tell anything.
#pragma once

#include <functional>
#include <optional>

#include "explorer/minibrot/precise_complex.h"

enum class BallEnd {
    accepted,  // the candidate callback took a period
    escaped,   // the whole disc escaped: it holds no nucleus
    exhausted, // maxPeriod reached, or the ball grew past any meaning
    stopped,   // the stop check said so
};

// Iterates the disc of the given radius round (cx, cy) up to maxPeriod times,
// the centre in doubles when doublePrecision is set (the double regime),
// else with `bits` bits. candidate(n) is called for each n at which the ball
// comes to contain 0 (not at n - 1) or the centre's orbit comes closer to 0
// than before; returning true ends the walk with BallEnd::accepted.
BallEnd walkBallPeriods(const DeepReal &cx, const DeepReal &cy, const FloatExp &radius, int maxPeriod,
                        bool doublePrecision, int bits, const std::function<bool(int)> &candidate,
                        const StopCheck &stop);

// |Z_p| / r_p of the same ball after exactly `period` iterations, with `bits`
// bits: at most 1 when the ball contains 0 then. Nothing (an empty optional)
// when the whole disc escaped before.
std::optional<FloatExp> ballRatioAt(const DeepReal &cx, const DeepReal &cy, const FloatExp &radius, int period,
                                    int bits);
