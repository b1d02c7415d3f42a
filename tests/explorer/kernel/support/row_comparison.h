// Helpers for comparing the row kernels with the plain loop.
#pragma once

#include <string>
#include <vector>

#include "explorer/view/linear_map.h"
#include "explorer/kernel/row_kernel.h"

// The kernels this processor runs, in the order of the enumeration.
std::vector<RowKernel> supportedKernels();

// Counts one row with the kernel, alone and with the extras (smooth values,
// then all of them), and compares the counts with the expected ones and the
// extras with extrasRow's on the expected counts, bit for bit; reports the
// first few differences and any write outside the row as test failures (where
// names the row). Returns the number of differences.
int compareRow(RowKernel kernel, const LinearMap &xMap, double ci, int width, int limit,
               const std::vector<int> &expected, const std::string &where);
