// A reference orbit that can be carried on later: it keeps the fixed-point
// state of its last step, so raising the limit costs only the new iterations,
// and an orbit stopped half-way keeps what it has. Its values are those of
// computeReferenceOrbit for the same point, bits and limit, bit for bit (the
// same stepper takes the same steps).
#pragma once

#include <complex>
#include <vector>

#include "explorer/deep/orbit_stepper.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/view/deep_number.h"

class GrowingOrbit {
public:
    // The orbit of cx + i*cy with at least `bits` fraction bits, no step yet.
    GrowingOrbit(const DeepReal &cx, const DeepReal &cy, int bits);

    // Iterates until `limit` iterations are done or z has escaped. False when
    // the monitor's stop ended it first (what was done is kept). Takes the
    // storage for limit + 1 values up front: std::bad_alloc if it cannot be
    // had, and the orbit stays as it was.
    bool growTo(int limit, OrbitMonitor *monitor = nullptr);

    // The orbit up to `limit` iterations (at most what was done), as
    // computeReferenceOrbit gives it.
    ReferenceOrbit prefix(int limit) const;

    // Everything done so far, moved out without a copy (the GrowingOrbit is
    // spent): how computeReferenceOrbit hands on an orbit made in one go.
    ReferenceOrbit release();

    // Iterations done: z[0..iterations()] are known.
    int iterations() const { return static_cast<int>(z.size()) - 1; }
    // z escaped after iterations(): the orbit is complete at any limit.
    bool escaped() const { return hasEscaped; }
    // Whether the orbit holds everything up to `limit` iterations.
    bool covers(int limit) const { return hasEscaped || iterations() >= limit; }

    // The point as given (before rounding) and the limbs: what a request is
    // matched against.
    const DeepReal pointX, pointY;
    const int limbs;

private:
    // The point as iterated.
    DeepReal cx, cy;
    OrbitStepper stepper;
    std::vector<std::complex<double>> z;
    bool hasEscaped = false;
};
