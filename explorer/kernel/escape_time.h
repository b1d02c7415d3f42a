// The escape-time kernel: the hot loop of the explorer.
#pragma once

// Number of iterations of z -> z*z + c, starting at z = 0, before |z|^2 exceeds
// 4, at most maxIterations. A squared magnitude of exactly 4 keeps iterating; a
// NaN magnitude counts as escaped. Returns 0 for maxIterations <= 0, else at least
// 1; maxIterations itself means the point did not escape.
//
// Every implementation (this scalar one and any vector kernel) must return
// exactly the count of the plain loop, bit for bit, for every input.
int escapeTime(double cr, double ci, int maxIterations);
