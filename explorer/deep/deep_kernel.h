// The perturbation kernel of deep pictures: every pixel iterates its distance
// dz from the reference orbit Z in doubles,
//     dz[n+1] = (2*Z[m] + dz[n]) * dz[n] + dc,   z[n] = Z[m] + dz[n],
// with escapeTime's rules applied to z. Whenever |z| < |dz| (the pixel's orbit
// has come closer to 0 than to the reference) or the reference has escaped,
// dz becomes z and the reference starts again at Z[0] = 0 (rebasing): the
// differences then never lose their precision, which is what shows as glitch
// blobs otherwise. While |dz| is below 2^-400 (deep views start near 1e-300 and
// far below) it is held as a FloatExp; bilinear approximation (bla_table.h)
// skips the stretches where the pixel stays close to the reference.
//
// A row's plain steps run in vector lanes, one pixel per lane, with the row
// kernel's instruction set (row_kernel.h); deep_pixel.h holds everything else,
// so that every kernel gives every pixel the same count.
#pragma once

#include <atomic>
#include <complex>

#include "explorer/deep/float_exp.h"
#include "explorer/kernel/row_kernel.h"

class DeepPicture;

// The count of the pixel at offset dc from the reference.
int deepEscapeTime(const DeepPicture &picture, const ComplexExp &dc);

// counts[c] for c = 0..width-1 of one row of the picture, with the active row
// kernel's instruction set.
//
// Every entry point may also hand out, in escapes[c] for each column whose
// count is below the limit, the point z = Z[m] + dz where the column's orbit
// escaped (|z| > 2), as doubles; the cells of the other columns are left
// alone. The smooth colouring goes on from there instead of running the orbit
// once more. The counts are the same with and without it.
void countDeepRow(const DeepPicture &picture, int row, int width, int *counts,
                  std::complex<double> *escapes = nullptr);
// The same with the given kernel's (pointwise and scalar: one pixel after
// another); it must be supported.
void countDeepRowWith(RowKernel kernel, const DeepPicture &picture, int row, int width, int *counts,
                      std::complex<double> *escapes = nullptr);

// Only the columns first, first + step, ... below width of the row (step >= 1),
// into counts[column]; the other cells are left alone. Each column gets the
// count countDeepRow gives it. With stop, the counting gives up soon after
// *stop is set and returns false; some of the columns may then hold their
// counts, others not. True when every column was counted.
bool countDeepColumns(const DeepPicture &picture, int row, int first, int step, int width, int *counts,
                      const std::atomic<bool> *stop = nullptr, std::complex<double> *escapes = nullptr);
bool countDeepColumnsWith(RowKernel kernel, const DeepPicture &picture, int row, int first, int step, int width,
                          int *counts, const std::atomic<bool> *stop = nullptr,
                          std::complex<double> *escapes = nullptr);
