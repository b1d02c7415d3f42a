// What a depth-revealing colouring needs of an escaped pixel beyond its count:
// a continuous escape value, the exterior distance estimate and the direction
// in which that surface slopes. The row kernels hand out an escaped orbit's
// last z and dz/dc as they count (countRowWithExtras); where only the count
// is known (extrasRow, the reference), the pixel is iterated once more, with
// its derivative, in the plain loop's arithmetic, so its orbit is bit for bit
// the one that gave the count. Both end in the same vector lanes, a batch of
// escaped orbits at a time (extras_lanes.h); finishExtras is one orbit of
// them, with the same bits.
#pragma once

#include "explorer/view/linear_map.h"

// After the orbit has left |z| = 2 it is iterated on (at most this many steps)
// until |z| exceeds kExtrasRadius: there the continuous value hardly depends on
// where the iteration stops, so it has no steps at the count's changes.
inline constexpr int kExtrasMaxSteps = 64;
inline constexpr double kExtrasRadius = 1 << 16;

struct EscapeExtras {
    // count + 1 - log2(log2 |z_count|), measured far out: within -1 and +2
    // of the count (mostly -0.4 to +1), continuous across the count's changes.
    float smooth = 0.0f;
    // 2 |z| ln|z| / |dz/dc| in units of c (the true distance to the set lies
    // between a quarter of it and it); see finishExtras for a scaled dz/dc.
    double distance = 0.0;
    // The direction (radians) of z / (dz/dc): the way the smooth value falls,
    // for slope shading.
    float slope = 0.0f;
};

// Turns an escaped orbit's last point z and derivative dz (after `steps`
// iterations, |z| > 2) into the extras; the orbit is iterated on from c. The
// derivative may be held scaled, as dz/dc times 1/unit (deep pictures, where
// it leaves the doubles' range): the distance is then that much too small.
// Only the values asked for are computed (the others stay 0): each costs
// logarithms or an arc tangent per pixel.
struct ExtrasWanted {
    bool distance = true;
    bool slope = true;
};
// stepsPast: how many of the steps were already made past the escape (by a
// kernel that iterates on), out of the kExtrasMaxSteps allowed.
EscapeExtras finishExtras(double zr, double zi, double dr, double di, double unit, int steps, double cr,
                          double ci, ExtrasWanted wanted = ExtrasWanted(), int stepsPast = 0);

// z and dz/dc of c's orbit after count steps, in the plain loop's operations
// (so z is the one whose test failed at the escape).
void orbitAtEscape(double cr, double ci, int count, double &zr, double &zi, double &dzr, double &dzi);

// The extras of the pixel c whose escape count is count (0 < count < limit of
// whichever kernel gave it).
EscapeExtras escapeExtras(double cr, double ci, int count);

// Per-pixel arrays of the extras, any of them null when not wanted. Pixels that
// reached the limit get smooth = limit, distance = 0, slope = 0.
struct ExtrasRow {
    float *smooth = nullptr;
    float *distance = nullptr; // in pixels
    float *slope = nullptr;
    bool wanted() const { return smooth || distance || slope; }
};

// The extras of a counted row: column c stands for xMap(c) + i ci; the
// distance is divided by the pixel size |xMap.factor|.
void extrasRow(const LinearMap &xMap, double ci, int width, int limit, const int *counts, const ExtrasRow &out);

// Writes the interior values into column c of out.
void setInteriorExtras(const ExtrasRow &out, int column, int limit);

// Writes column c's extras into out from its count and the orbit's z and
// dz/dc (ignored unless out wants distance or slope) after `steps` >= count
// steps, that is steps - count past the escape; interior values for counts
// outside 0 < count < limit. The one place that turns an orbit into stored
// extras, whichever loop iterated it.
void storeExtras(const ExtrasRow &out, int column, int count, int limit, double zr, double zi, double dr, double di,
                 int steps, double cr, double ci, double pixel);
