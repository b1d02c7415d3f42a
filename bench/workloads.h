// What the benchmarks measure: the scenes (a view at a size and a limit) and
// the ways of computing them, from the plain single-threaded loop that every
// figure is compared with up to whole pictures on the thread pool.
#pragma once

#include <cstdint>
#include <vector>

#include "explorer/view/region.h"
#include "explorer/kernel/row_kernel.h"
#include "explorer/view/view.h"
#include "explorer/apfel_render/picture.h"

struct Scene {
    const char *name;
    Region region;
    int width, height;
    int maxIterations;

    // The scene's view, mapped to its size.
    MandelbrotView view() const;
};

// The plain escape-time loop (no unrolling, no vectors, no cycle detection)
// over every pixel, on this thread; the counts only. Returns the sum of the
// counts: the pixel-iterations the picture is worth.
std::int64_t countPlain(const Scene &scene, std::vector<int> &counts);

// The same counts with one row kernel, on this thread.
std::int64_t countWithKernel(RowKernel kernel, const Scene &scene, std::vector<int> &counts);

// The plain loop and the colouring of every pixel, without tables, on this
// thread: the picture as the unoptimised renderer would make it on one core.
std::int64_t renderPlain(const Scene &scene, Picture &picture);

// The whole picture as the program renders it: the thread pool with the given
// number of workers, the fastest kernel, the colour table.
std::int64_t renderFast(const Scene &scene, unsigned threads, Picture &picture);

// The same picture with each work item a band of rowsPerItem rows instead of
// one row: shows what the pool's hand-over of an item costs.
std::int64_t renderFastInBands(const Scene &scene, unsigned threads, int rowsPerItem, Picture &picture);

// Colours a computed picture anew from its counts (storedCount), on the pool.
void recolour(const Scene &scene, unsigned threads, Picture &picture);

// The calling thread wakes a partner thread through the partner's event and
// sleeps on an event of its own until the partner wakes it in turn, count
// times: what it costs the platform to pass control between two threads, the
// pool's hand-over of an item (dispatcher to worker, worker back to dispatcher)
// without any work.
void wakeUpRoundTrips(int count);

std::int64_t sumOfCounts(const std::vector<int> &counts);
