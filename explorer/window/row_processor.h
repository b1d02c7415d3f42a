// The work context of one rendering: what every pool worker needs to count and
// colour its rows. It is filled on the window's thread before the first row is
// queued and only read while the workers run.
#pragma once

#include "explorer/picture/color_context.h"
#include "explorer/kernel/count_function.h"
#include "orvel/threads/thread_pool.h"

class MandelbrotWindow;

namespace orvel {

// The explorer's processor for the thread pool; a work item is a row number.
template <>
class ProcessorType<int> {
public:
    MandelbrotWindow *window = nullptr;
    // Size of the buffers at the start of the rendering.
    int width = 0;
    int height = 0;
    CountFunction countFunction = computeCount;
    // Colour settings and the segment values (limits, values, segment maps).
    ColorContext colors;
    // The automatic colour scale colours the rows after all are counted.
    bool colourLater = false;

    // Counts and colours one row (MandelbrotWindow::computeRow).
    void process(const int &row);
};

}  // namespace orvel

using RowProcessor = orvel::ProcessorType<int>;
using RowPool = orvel::ThreadPool<int, orvel::PoolThread<RowProcessor>>;
