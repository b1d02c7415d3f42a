// How the renderer obtains a pixel's iteration count: computed afresh, or taken
// from the count buffer of the previous picture when only the colouring changed.
#pragma once

// cell is the pixel's slot in the count buffer; cr + i*ci is the pixel's point.
using CountFunction = int (*)(int *cell, double cr, double ci, int maxIterations);

// Runs the kernel, stores the count into *cell and returns it.
int computeCount(int *cell, double cr, double ci, int maxIterations);

// Returns *cell; the point and the limit are ignored.
int storedCount(int *cell, double cr, double ci, int maxIterations);
