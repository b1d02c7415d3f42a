// The entry points of the deep kernel's vector files; only countDeepRowWith
// calls them, and only for instruction sets the processor supports. Each
// requires a picture with limit > 0.
#pragma once

#include <atomic>
#include <complex>

#include "explorer/kernel/row_kernel_entries.h"

class DeepPicture;

namespace deep_kernel_detail {

#if APFEL_X86_KERNELS
// countDeepColumnsWith (deep_kernel.h) for one instruction set.
bool countDeepColumnsAvx2(const DeepPicture &picture, int row, int first, int step, int width, int *counts,
                          const std::atomic<bool> *stop, std::complex<double> *escapes);
bool countDeepColumnsAvx512(const DeepPicture &picture, int row, int first, int step, int width, int *counts,
                            const std::atomic<bool> *stop, std::complex<double> *escapes);
#endif

} // namespace deep_kernel_detail
