// Counting a deep picture in passes: every pixel is counted once, the blocks
// between passes come from counted pixels only, the finished picture equals
// the one counted in one go, and a stop at any moment (during the orbit, in
// any pass) leaves the taker a whole, consistent picture. Built for
// ThreadSanitizer too: the taker collects while the workers count.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/orbit_cache.h"
#include "explorer/picture/progressive_passes.h"
#include "explorer/picture/progressive_picture.h"
#include "explorer/view/support/deep_views.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/background_job.h"

namespace {

struct Size {
    int width;
    int height;
};

TEST(ProgressivePasses, CountEveryPixelExactlyOnce) {
    for (const Size size : {Size{1, 1}, Size{8, 8}, Size{9, 17}, Size{3, 20}, Size{31, 5}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        std::vector<int> times(static_cast<std::size_t>(size.width) * size.height);
        int pixels = 0;
        for (int pass = 0; pass < kPassCount; ++pass) {
            for (int row = 0; row < size.height; ++row) {
                const PassColumns columns = passColumns(pass, row);
                pixels += passColumnCount(pass, row, size.width);
                if (columns.step == 0)
                    continue;
                for (int column = columns.first; column < size.width; column += columns.step)
                    ++times[static_cast<std::size_t>(row) * size.width + column];
            }
        }
        EXPECT_EQ(pixels, size.width * size.height);
        for (const int t : times)
            ASSERT_EQ(t, 1);
    }
}

// After each pass, every pixel shows a pixel counted by then: the top-left
// corner of its block on that pass's grid. After the last, the picture itself.
TEST(ProgressivePasses, BlocksShowOnlyCountedPixels) {
    const int width = 13, height = 11;
    std::vector<int> source(width * height);
    for (int i = 0; i < width * height; ++i)
        source[i] = 1000 + i;
    std::vector<int> shown(width * height, -1);
    for (int pass = 0; pass < kPassCount; ++pass) {
        for (int row = 0; row < height; ++row)
            fillPassBlock(pass, row, width, height, source.data(), shown.data());
        const int step = passStep(pass);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const int counted = (row - row % step) * width + column - column % step;
                ASSERT_EQ(shown[row * width + column], source[counted])
                    << "pass " << pass << " pixel " << column << ", " << row;
            }
        }
    }
}

constexpr int kWidth = 45;
constexpr int kHeight = 27;
constexpr int kLimit = 3000;

PreciseRegion testRegion() {
    return squareAround(seahorseX(), seahorseY(), DeepReal("1e-22"));
}

// The picture counted in one go, row by row.
const std::vector<int> &oneGo() {
    static const std::vector<int> counts = [] {
        const auto deep = buildDeepPicture(testRegion(), kWidth, kHeight, kLimit);
        std::vector<int> c(kWidth * kHeight);
        for (int row = 0; row < kHeight; ++row)
            countDeepRow(*deep, row, kWidth, c.data() + row * kWidth);
        return c;
    }();
    return counts;
}

TEST(ProgressivePicture, FinishedPictureEqualsTheOneCountedInOneGo) {
    for (const unsigned threads : {0u, 1u, 3u}) {
        SCOPED_TRACE(testing::Message() << threads << " workers");
        ProgressivePicture picture(testRegion(), kWidth, kHeight, kLimit);
        std::atomic<bool> stop{false};
        picture.run(stop, threads);
        EXPECT_EQ(picture.phase(), ProgressivePicture::Phase::done);
        const ProgressivePicture::Progress progress = picture.progress();
        EXPECT_EQ(progress.pixelsDone, progress.pixels);
        std::vector<int> counts(kWidth * kHeight, -1);
        int rows = 0;
        EXPECT_TRUE(picture.collect(counts.data(), [&](int, int rowCount) { rows += rowCount; }));
        EXPECT_TRUE(picture.collectedAll());
        EXPECT_EQ(rows, kPassCount * kHeight);
        EXPECT_EQ(counts, oneGo());
        EXPECT_FALSE(picture.collect(counts.data(), {}));
    }
}

// Every shown pixel holds the count of its block's corner on one of the
// passes' grids, or the taker's initial value where nothing came yet.
void expectWholeBlocks(const std::vector<int> &shown) {
    const std::vector<int> &final = oneGo();
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const int value = shown[row * kWidth + column];
            bool fits = value == -1;
            for (int pass = 0; pass < kPassCount && !fits; ++pass) {
                const int step = passStep(pass);
                fits = value == final[(row - row % step) * kWidth + column - column % step];
            }
            ASSERT_TRUE(fits) << "pixel " << column << ", " << row << " holds " << value;
        }
    }
}

// The taker collects on its own thread while the job counts, and stops it
// when the job has reached the given point.
struct StopCase {
    const char *name;
    ProgressivePicture::Phase phase;
    double share; // of the pixels done
};

TEST(ProgressivePicture, StopAtAnyMomentLeavesWholeBlocks) {
    const StopCase cases[] = {
        {"at once", ProgressivePicture::Phase::orbit, 0.0},
        {"in the first pass", ProgressivePicture::Phase::passes, 0.005},
        {"in the second pass", ProgressivePicture::Phase::passes, 0.03},
        {"in the third pass", ProgressivePicture::Phase::passes, 0.15},
        {"in the last pass", ProgressivePicture::Phase::passes, 0.5},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_shared<ProgressivePicture>(testRegion(), kWidth, kHeight, kLimit);
        std::atomic<int> notifications{0};
        picture->setNotify([&] { ++notifications; });
        std::vector<int> shown(kWidth * kHeight, -1);
        {
            orvel::BackgroundJob job("Picture", [picture](const std::atomic<bool> &stop) { picture->run(stop, 2); });
            for (;;) {
                picture->collect(shown.data(), {});
                const ProgressivePicture::Progress p = picture->progress();
                if (job.isFinished() ||
                    (p.phase >= c.phase && p.pixelsDone >= static_cast<std::int64_t>(c.share * p.pixels)))
                    break;
                orvel::os::sleepMs(0);
            }
            job.requestStop();
            job.wait();
        }
        // The threads are gone; what they finished is still there to take.
        picture->collect(shown.data(), {});
        EXPECT_NE(picture->phase(), ProgressivePicture::Phase::failed);
        EXPECT_GE(notifications.load(), 1);
        expectWholeBlocks(shown);
    }
}

TEST(ProgressivePicture, StopDuringALongOrbitEndsItEarly) {
    // A limit whose orbit alone takes far longer than the test waits.
    constexpr int kLongLimit = 5000000;
    const PreciseRegion deep = squareAround(seahorseX(), seahorseY(), DeepReal("1e-300"));
    auto picture = std::make_shared<ProgressivePicture>(deep, 4, 4, kLongLimit);
    {
        orvel::BackgroundJob job("Picture", [picture](const std::atomic<bool> &stop) { picture->run(stop, 1); });
        while (picture->progress().orbitDone < 2048)
            orvel::os::sleepMs(1);
    }
    EXPECT_EQ(picture->phase(), ProgressivePicture::Phase::stopped);
    EXPECT_LT(picture->progress().orbitDone, kLongLimit);
    std::vector<int> shown(16, -1);
    EXPECT_FALSE(picture->collect(shown.data(), {}));
}

// The window's case: a picture is stopped while it grows the orbit, and the
// next one, started at once on another thread, wants the same orbit from the
// cache. It waits for the stopped one to hand the orbit back, goes on from
// where it stopped, and ends with the counts of a fresh picture.
TEST(ProgressivePicture, TheNextPictureTakesUpTheOrbitOfAStoppedOne) {
    const auto cache = std::make_shared<OrbitCache>();
    const PreciseRegion region = squareAround(seahorseX(), seahorseY(), DeepReal("1e-200"));
    constexpr int kOrbitLimit = 60000;
    auto first = std::make_shared<ProgressivePicture>(region, 6, 4, kOrbitLimit);
    first->setOrbitCache(cache);
    auto second = std::make_shared<ProgressivePicture>(region, 6, 4, kOrbitLimit);
    second->setOrbitCache(cache);
    {
        orvel::BackgroundJob job1("Picture", [first](const std::atomic<bool> &stop) { first->run(stop, 1); });
        while (first->progress().orbitDone < 1024)
            orvel::os::sleepMs(1);
        job1.requestStop();
        orvel::BackgroundJob job2("Picture", [second](const std::atomic<bool> &stop) { second->run(stop, 2); });
        job2.wait();
    }
    EXPECT_EQ(second->phase(), ProgressivePicture::Phase::done);
    std::vector<int> counts(24, -1);
    second->collect(counts.data(), {});
    const auto fresh = buildDeepPicture(region, 6, 4, kOrbitLimit);
    std::vector<int> expected(24);
    for (int row = 0; row < 4; ++row)
        countDeepRow(*fresh, row, 6, expected.data() + row * 6);
    EXPECT_EQ(counts, expected);
    const OrbitCache::Counts tally = cache->counts();
    EXPECT_EQ(tally.computed, 1);
    // Stopped before its end: the second picture grew it further (or, on a
    // slow machine where the first one finished the orbit, took it whole).
    EXPECT_EQ(tally.extended + tally.reused, 1);
}

}  // namespace
