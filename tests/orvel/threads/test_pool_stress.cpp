// Many small batches through pools of 0 to 3 workers, with processors that
// take random (but reproducible) time, yield or throw, to shake out races in
// the hand-over between the queue, the dispatcher and the workers. Meant to
// run under ThreadSanitizer and Wine as well, so it stays at a few seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "orvel/os/os_threads.h"
#include "orvel/threads/recursive_lock.h"
#include "orvel/threads/thread_pool.h"

namespace orvel {
namespace {

std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

void spinMicroseconds(int microseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Counts the calls per item; what else it does depends on a hash of the
// batch and the item.
class ShakyProcessor {
public:
    ShakyProcessor(std::uint32_t batch, int items) : batch(batch), calls(items) {
        for (auto &count : calls) count = 0;
    }

    void process(const int &item) {
        ++calls[item];
        const std::uint32_t h = mix(batch, static_cast<std::uint32_t>(item));
        switch (h % 16) {
        case 0:
        case 1:
            spinMicroseconds(static_cast<int>(h >> 8) % 40);
            break;
        case 2:
            std::this_thread::yield();
            break;
        case 3:
            if ((h >> 8) % 8 == 0) os::sleepMs(1);
            break;
        case 4:
            throw 1;
        default:
            break;
        }
    }

    int processedExactlyOnce() const {
        int good = 0;
        for (const auto &count : calls) good += count.load() == 1 ? 1 : 0;
        return good;
    }

    std::uint32_t batch;
    std::vector<std::atomic<int>> calls;
};

using ShakyPool = ThreadPool<int, PoolThread<ShakyProcessor>>;

TEST(PoolStress, ManySmallBatchesProcessEveryItemExactlyOnce) {
    constexpr std::uint32_t batches = 1200;
    for (std::uint32_t batch = 0; batch < batches; ++batch) {
        const std::uint32_t h = mix(batch, 0xB00u);
        const int items = 1 + static_cast<int>(h % 24);
        const std::size_t workers = (h >> 8) % 4;
        ShakyProcessor processor(batch, items);
        ShakyPool pool(workers, "Stress", &processor);
        pool.start();
        switch ((h >> 12) % 4) {
        case 0:  // the renderer's order
            for (int item = 0; item < items; ++item) pool.process(item);
            pool.waitForIdle();
            ASSERT_EQ(processor.processedExactlyOnce(), items) << "batch " << batch;
            pool.shutdown();
            break;
        case 1:  // waiting in the middle of the batch as well
            for (int item = 0; item < items; ++item) {
                pool.process(item);
                if (item == items / 2) pool.waitForIdle();
            }
            pool.waitForIdle();
            ASSERT_EQ(processor.processedExactlyOnce(), items) << "batch " << batch;
            break;  // the destructor shuts down
        case 2:  // shutdown alone must finish the batch
            for (int item = 0; item < items; ++item) pool.process(item);
            pool.shutdown();
            ASSERT_EQ(processor.processedExactlyOnce(), items) << "batch " << batch;
            break;
        case 3:  // the same pool restarted for the second half
            for (int item = 0; item < items / 2; ++item) pool.process(item);
            pool.shutdown();
            pool.start();
            for (int item = items / 2; item < items; ++item) pool.process(item);
            pool.waitForIdle();
            ASSERT_EQ(processor.processedExactlyOnce(), items) << "batch " << batch;
            pool.shutdown();
            pool.shutdown();
            break;
        }
    }
    Thread::removeFinishedThreads();
    EXPECT_EQ(Thread::registeredThreadCount(), 0u);
}

TEST(PoolStress, TimedLocksNeverLetTwoOwnersIn) {
    RecursiveLock lock;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> taken{0};
    auto contender = [&](std::uint32_t seed) {
        for (std::uint32_t round = 0; round < 400; ++round) {
            const std::uint32_t h = mix(seed, round);
            if (!lock.lock(h % 3)) continue;
            if (++inside != 1) ++overlaps;
            if (h % 5 == 0) spinMicroseconds(static_cast<int>(h >> 8) % 200);
            --inside;
            ++taken;
            lock.unlock();
        }
    };
    std::vector<std::thread> threads;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) threads.emplace_back(contender, seed);
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_GT(taken, 0);
    EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
}

}  // namespace
}  // namespace orvel
