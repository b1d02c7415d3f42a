// The colouring extras (escape_extras.h) of deep pictures: the pixel's
// perturbed orbit is run once more with its derivative dz/dc, which is that of
// the perturbation (the reference does not depend on the pixel) and is carried
// through plain steps, rebasing and bilinear-approximation blocks alike.
// Smooth values alone need no second run: the counting hands out where each
// orbit escaped (deep_kernel.h), and deepSmoothRow goes on from there.
#pragma once

#include <complex>

#include "explorer/deep/float_exp.h"
#include "explorer/kernel/escape_extras.h"

class DeepPicture;

// The extras of the pixel at offset dc whose count is count (below the
// picture's limit); the distance is in pixels (of the picture's width step).
// Only the values wanted are computed (finishExtras); without distance and
// slope the derivative is not carried at all.
EscapeExtras deepEscapeExtras(const DeepPicture &picture, const ComplexExp &dc, int count,
                              ExtrasWanted wanted = ExtrasWanted());

// extrasRow for a row of a deep picture.
void deepExtrasRow(const DeepPicture &picture, int row, int width, const int *counts, const ExtrasRow &out);

// The smooth values of a row counted with its escape points (escapes from
// countDeepRow and its kind): only finishExtras's double steps past the escape
// are taken, with c = the reference's Z[1] + dc in doubles, as
// deepEscapeExtras takes them from the same z; the set's pixels get the limit.
void deepSmoothRow(const DeepPicture &picture, int row, int width, const int *counts,
                   const std::complex<double> *escapes, float *smooth);
