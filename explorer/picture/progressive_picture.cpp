// The background computation of a deep picture in passes and the taking of
// its finished blocks.
#include "explorer/picture/progressive_picture.h"

#include <algorithm>
#include <new>
#include <utility>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/orbit_cache.h"
#include "explorer/picture/progressive_passes.h"
#include "orvel/threads/clock.h"

// Counts a deep picture on a pool of workers while another thread can take the finished blocks.
// run builds the deep picture first and then goes through the passes; for each it queues one share
// per thread, and process turns a share into countPass, which draws rows until none are left. A
// counted row sets its flag in done, and collect paints flagged rows as blocks into the caller's
// buffer. setNotify and setOrbitCache write plain members that run reads, so they belong before
// it.
void orvel::ProcessorType<PassShare>::process(const PassShare &item)
{
    picture->countPass(item.pass);
}

ProgressivePicture::ProgressivePicture(const PreciseRegion &pictureRegion, int width, int height, int pictureLimit)
    : region(pictureRegion),
      pictureWidth(std::max(width, 0)),
      pictureHeight(std::max(height, 0)),
      limit(pictureLimit),
      lastNotifyMs(orvel::currentMilliseconds())
{
    const std::size_t pixels = static_cast<std::size_t>(pictureWidth) * static_cast<std::size_t>(pictureHeight);
    const std::size_t blocks = static_cast<std::size_t>(kPassCount) * static_cast<std::size_t>(pictureHeight);
    // Zeroed like the window's counts, so that no cell is ever unread garbage.
    counts.reset(new int[pixels]());
    done = std::make_unique<std::atomic<unsigned char>[]>(blocks);
    collected = std::make_unique<bool[]>(blocks);
    // The totals tell collect when a pass has been taken completely and the next may begin. Height
    // 10 gives 2 blocks in pass 0 (rows 0 and 8) and 3 in pass 1 (rows 0, 4 and 8).
    for (int pass = 0; pass < kPassCount; ++pass) {
        for (int row = 0; row < pictureHeight; row += passStep(pass))
            passBlocks[pass] += passColumns(pass, row).step != 0;
    }
}

ProgressivePicture::~ProgressivePicture() = default;

void ProgressivePicture::setNotify(std::function<void()> newNotify)
{
    notify = std::move(newNotify);
}

void ProgressivePicture::setOrbitCache(std::shared_ptr<OrbitCache> cache)
{
    orbitCache = std::move(cache);
}

void ProgressivePicture::setPhase(Phase newPhase)
{
    // Stored before the notice, so that a receiver asking for the progress finds the new phase.
    // The notice is forced, or the rate limit could swallow the change.
    phaseValue.store(static_cast<int>(newPhase));
    tell(true);
}

void ProgressivePicture::tell(bool force)
{
    if (!notify)
        return;
    const std::int32_t now = orvel::currentMilliseconds();
    std::int32_t last = lastNotifyMs.load();
    // Unsigned, so that the difference stays right when the clock wraps around. Of several workers
    // that find the interval over at once, the exchange lets one through; for the others last is
    // outdated by then and they return.
    const auto since = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(last);
    if (!force && (since < static_cast<std::uint32_t>(kNotifyMs) || !lastNotifyMs.compare_exchange_strong(last, now)))
        return;
    if (force)
        lastNotifyMs.store(now);
    notify();
}

ProgressivePicture::Progress ProgressivePicture::progress() const
{
    Progress p;
    p.phase = phase();
    p.orbitDone = orbitMonitor.done.load(std::memory_order_relaxed);
    p.limit = limit;
    p.pixelsDone = pixelsDone.load();
    p.pixels = static_cast<std::int64_t>(pictureWidth) * pictureHeight;
    return p;
}

void ProgressivePicture::run(const std::atomic<bool> &stopFlag, unsigned threads)
{
    stop = &stopFlag;
    orbitMonitor.stop = &stopFlag;
    orbitMonitor.onProgress = [this] { tell(false); };
    const std::size_t pixels = static_cast<std::size_t>(pictureWidth) * static_cast<std::size_t>(pictureHeight);
    setPhase(Phase::orbit);
    try {
        if (pixels > 0)
            deep = buildDeepPicture(region, pictureWidth, pictureHeight, limit, true, &orbitMonitor, orbitCache.get());
    } catch (const std::bad_alloc &) {
        setPhase(Phase::failed);
        return;
    }
    if (stopFlag.load() || (pixels > 0 && !deep)) {
        setPhase(Phase::stopped);
        return;
    }
    setPhase(Phase::passes);
    orvel::ProcessorType<PassShare> processor;
    processor.picture = this;
    {
        Pool pool(threads, "Mandelbrot", &processor);
        pool.start();
        const unsigned shares = std::max(threads, 1u);
        for (int pass = 0; pass < kPassCount && !stopFlag.load(); ++pass) {
            // A pass begins only when the one before has ended: its blocks
            // refine those, and a taker must see them in that order.
            nextPassRow.store(0);
            for (unsigned share = 0; share < shares; ++share)
                pool.process(PassShare{pass});
            pool.waitForIdle();
        }
        pool.shutdown();
    }
    // Judged by the pixels and not by the flag: a stop that comes after the last row was counted
    // still leaves a complete picture.
    setPhase(pixelsDone.load() == static_cast<std::int64_t>(pixels) ? Phase::done : Phase::stopped);
}

void ProgressivePicture::countPass(int pass)
{
    const int step = passStep(pass);
    // Rounded up, so that a last partial step keeps its row: height 10 at step 4 gives 3 rows, 0,
    // 4 and 8.
    const int rows = (pictureHeight + step - 1) / step;
    while (!stop->load(std::memory_order_relaxed)) {
        const int index = nextPassRow.fetch_add(1);
        if (index >= rows)
            return;
        countPassRow(pass, index * step);
    }
}

void ProgressivePicture::countPassRow(int pass, int row)
{
    const PassColumns columns = passColumns(pass, row);
    int *cells = counts.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(pictureWidth);
    // A row broken off here is neither added to pixelsDone nor flagged, so collect passes over its
    // unfinished cells.
    if (!countDeepColumns(*deep, row, columns.first, columns.step, pictureWidth, cells, stop))
        return;
    pixelsDone.fetch_add(passColumnCount(pass, row, pictureWidth));
    // Pairs with the acquire in collect: a taker that sees the 1 also sees the counts written
    // before it.
    done[static_cast<std::size_t>(pass) * pictureHeight + row].store(1, std::memory_order_release);
    tell(false);
}

bool ProgressivePicture::collect(int *target, const std::function<void(int firstRow, int rowCount)> &changed)
{
    bool any = false;
    for (int pass = 0; pass < kPassCount; ++pass) {
        // A block of this pass refines one of the pass before: taken before
        // that one, it would be painted over by it.
        if (pass > 0 && collectedBlocks[pass - 1] < passBlocks[pass - 1])
            break;
        const int step = passStep(pass);
        for (int row = 0; row < pictureHeight; row += step) {
            const std::size_t index = static_cast<std::size_t>(pass) * pictureHeight + row;
            // collected and collectedBlocks are neither atomic nor locked, so calls to collect
            // must not overlap.
            if (collected[index] || passColumns(pass, row).step == 0 ||
                !done[index].load(std::memory_order_acquire))
                continue;
            // Reads counts only on this pass's grid, whose columns passColumns gives to no later
            // pass, so workers can go on counting finer passes meanwhile.
            fillPassBlock(pass, row, pictureWidth, pictureHeight, counts.get(), target);
            collected[index] = true;
            ++collectedBlocks[pass];
            any = true;
            if (changed)
                changed(row, std::min(step, pictureHeight - row));
        }
    }
    return any;
}
