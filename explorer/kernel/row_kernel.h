// Counting a whole image row at once. The row routine hands every row that needs
// fresh counts to one of these kernels instead of calling escapeTime per pixel:
// the vector kernels run several pixels per instruction and stop early for orbits
// that provably never escape, yet every count they produce equals escapeTime's.
//
// The kernel is chosen once from the processor's features (the widest vector
// unit it has); tests and benchmarks may pick any supported kernel explicitly.
#pragma once

#include "explorer/kernel/escape_extras.h"
#include "explorer/view/linear_map.h"

enum class RowKernel {
    pointwise, // escapeTime for each pixel: the reference, no cycle detection
    scalar,    // one pixel per lane, four lanes interleaved, cycle detection
    sse2,      // 2 doubles per vector
    avx2,      // 4 doubles per vector
    avx512,    // 8 doubles per vector
};

inline constexpr int kRowKernelCount = 5;

// "pointwise", "scalar", "sse2", "avx2" or "avx512".
const char *rowKernelName(RowKernel kernel);
// The kernel with that name; false if there is none.
bool rowKernelFromName(const char *name, RowKernel &kernel);

// Whether this processor (and the operating system's saving of vector
// registers) can run the kernel. pointwise and scalar run everywhere.
bool rowKernelSupported(RowKernel kernel);

// The widest supported vector kernel, decided on the first call.
RowKernel fastestRowKernel();

// The kernel the row routine uses: fastestRowKernel() unless selectRowKernel
// chose another. Safe to read from any thread.
RowKernel activeRowKernel();
// Makes the row routine use kernel from now on; false (and nothing changed)
// if the processor cannot run it. Call it only while no picture is computed.
bool selectRowKernel(RowKernel kernel);

// counts[c] = escapeTime(xMap(c), ci, maxIterations) for c = 0..width-1. The
// kernel must be supported. Nothing is written for width <= 0.
void countRowWith(RowKernel kernel, const LinearMap &xMap, double ci, int width, int maxIterations, int *counts);

// countRowWith that also writes the extras (escape_extras.h) extras asks for:
// the same counts, and the same extras as extrasRow on them, bit for bit. The
// vector kernels hand out each escaped orbit's last z (and dz/dc, carried in
// the lanes only when distance or slope is asked for) instead of iterating it
// again; pointwise is extrasRow after counting, the reference.
void countRowWithExtras(RowKernel kernel, const LinearMap &xMap, double ci, int width, int maxIterations,
                        int *counts, const ExtrasRow &extras);
