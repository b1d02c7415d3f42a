// The entry points of the deep kernel's vector files; only countDeepRowWith
// calls them, and only for instruction sets the processor supports. Each
// requires a picture with limit > 0.
#pragma once

#include "explorer/kernel/row_kernel_entries.h"

class DeepPicture;

namespace deep_kernel_detail {

#if APFEL_X86_KERNELS
void countDeepRowAvx2(const DeepPicture &picture, int row, int width, int *counts);
void countDeepRowAvx512(const DeepPicture &picture, int row, int width, int *counts);
#endif

} // namespace deep_kernel_detail
