// A deep picture counted in the background and in passes (progressive_passes.h),
// for a window that must stay responsive while it is made: a background
// thread runs the reference orbit and its table, then the passes on a thread
// pool (each worker takes the rows of a pass one after the other from a
// shared counter), while the window's thread takes
// whatever blocks are finished whenever it likes, colours and shows them.
//
// The counting threads write only this object's count buffer; the taker
// copies from it into a buffer of its own (collect), and reads a row only
// after the row's pass has marked it done, so the two never touch the same
// count at the same time and the taker may recolour its own buffer at any
// moment. A stop (the job's flag) ends the counting within a few
// milliseconds; what was collected until then stays a whole picture, only
// coarser in the parts that were not refined. The finished counts are those
// of countDeepRow for the same view and size, pixel for pixel.
//
//     auto picture = std::make_shared<ProgressivePicture>(region, w, h, limit);
//     picture->setNotify(...);   // e.g. post a message to the window
//     orvel::BackgroundJob job("Picture", [picture](const auto &stop) { picture->run(stop, processorCount()); });
//     ... on each notification: picture->collect(myCounts, colourRows);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "explorer/deep/reference_orbit.h"
#include "explorer/picture/progressive_passes.h"
#include "explorer/view/deep_region.h"
#include "orvel/threads/thread_pool.h"

class DeepPicture;
class OrbitCache;
class ProgressivePicture;

// A work item: a share of one pass. Each worker of the pool gets one per
// pass and takes rows until none is left, so a stop empties no queue of
// rows: the workers see it within a pixel or so and return.
struct PassShare {
    int pass = 0;
};

namespace orvel {

template <>
class ProcessorType<PassShare> {
public:
    ProgressivePicture *picture = nullptr;
    void process(const PassShare &item);
};

}  // namespace orvel

class ProgressivePicture {
public:
    enum class Phase : int {
        orbit,   // the reference orbit and its table
        passes,  // counting the pixels
        done,    // every pixel counted
        stopped, // stopped before the end
        failed,  // not enough memory for the counts, orbit or table
    };

    struct Progress {
        Phase phase = Phase::orbit;
        int orbitDone = 0;      // iterations of the reference orbit
        int limit = 0;
        std::int64_t pixelsDone = 0;
        std::int64_t pixels = 0;
    };

    // Takes the count buffers (std::bad_alloc if they cannot be had); the
    // orbit and its table come in run.
    ProgressivePicture(const PreciseRegion &region, int width, int height, int limit);
    ~ProgressivePicture();
    ProgressivePicture(const ProgressivePicture &) = delete;
    ProgressivePicture &operator=(const ProgressivePicture &) = delete;

    // Called on the counting threads when there is something new to collect
    // or the phase changes: at most every kNotifyMs while counting, and at
    // every change of phase. It must be safe to call from any thread. Set
    // before run.
    void setNotify(std::function<void()> notify);
    static constexpr int kNotifyMs = 40;

    // Orbits to take the reference from where they fit and to leave the new
    // one in (orbit_cache.h); none by default. Set before run.
    void setOrbitCache(std::shared_ptr<OrbitCache> cache);

    // The whole computation, on the calling (background) thread, with a pool
    // of `threads` workers (0: all in the calling thread). Returns when it is
    // done, stopped or has failed.
    void run(const std::atomic<bool> &stop, unsigned threads);

    // Any thread.
    Progress progress() const;
    Phase phase() const { return static_cast<Phase>(phaseValue.load()); }
    int width() const { return pictureWidth; }
    int height() const { return pictureHeight; }

    // The taker's side (one thread only): writes every block finished since
    // the last call into counts (width x height, row-major), in pass order,
    // and calls changed(firstRow, rowCount) for each block written. True if
    // any block was.
    bool collect(int *counts, const std::function<void(int firstRow, int rowCount)> &changed);
    // Every block of the last pass is collected: counts is the finished picture.
    bool collectedAll() const { return collectedBlocks[kLastPass] == passBlocks[kLastPass]; }

private:
    friend class orvel::ProcessorType<PassShare>;
    using Pool = orvel::ThreadPool<PassShare, orvel::PoolThread<orvel::ProcessorType<PassShare>, PassShare>>;

    // Takes rows of the pass until there are none left or the stop is set.
    void countPass(int pass);
    void countPassRow(int pass, int row);
    void setPhase(Phase phase);
    // Calls notify now (force) or if the last call is kNotifyMs ago.
    void tell(bool force);

    const PreciseRegion region;
    const int pictureWidth;
    const int pictureHeight;
    const int limit;
    std::function<void()> notify;
    std::shared_ptr<OrbitCache> orbitCache;
    const std::atomic<bool> *stop = nullptr;

    std::shared_ptr<DeepPicture> deep;
    std::unique_ptr<int[]> counts;
    // done[pass * height + row]: the pass has counted the row (release).
    std::unique_ptr<std::atomic<unsigned char>[]> done;
    OrbitMonitor orbitMonitor;
    std::atomic<int> phaseValue{static_cast<int>(Phase::orbit)};
    std::atomic<std::int64_t> pixelsDone{0};
    // The next row of the current pass to be taken, counted in rows of the pass.
    std::atomic<int> nextPassRow{0};
    std::atomic<std::int32_t> lastNotifyMs;

    // The taker's own: which blocks it has, and how many of each pass.
    static constexpr int kLastPass = kPassCount - 1;
    std::unique_ptr<bool[]> collected;
    int collectedBlocks[kPassCount] = {};
    int passBlocks[kPassCount] = {};
};
