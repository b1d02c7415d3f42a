// The entry points of the kernel files, one per instruction set; only the
// dispatcher in row_kernel.cpp calls them, and only for kernels the processor
// supports. Each requires width > 0 and maxIterations > 0; the ...Extras ones
// also write the extras that extras wants (it must want some).
#pragma once

#include "explorer/kernel/escape_extras.h"
#include "explorer/view/linear_map.h"

namespace row_kernel_detail {

void countRowScalar(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts);
void countRowScalarExtras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                          const ExtrasRow &extras);

#if defined(__x86_64__) || defined(__i386__)
#define APFEL_X86_KERNELS 1
void countRowSse2(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts);
void countRowAvx2(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts);
void countRowAvx512(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts);
void countRowSse2Extras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                        const ExtrasRow &extras);
void countRowAvx2Extras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                        const ExtrasRow &extras);
void countRowAvx512Extras(const LinearMap &xMap, double ci, int width, int maxIterations, int *counts,
                          const ExtrasRow &extras);
#endif

} // namespace row_kernel_detail
