// Many small batches through pools of 0 to 3 workers, with processors that
// take random (but reproducible) time, yield or throw, to shake out races in
// the hand-over between the queue, the dispatcher and the workers. Meant to
// run under ThreadSanitizer and Wine as well, so it stays at a few seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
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
// batch and the item. Between batches, while the pool is idle, it is reset
// for the next one.
class ShakyProcessor {
public:
    static constexpr int maxItems = 32;

    void reset(std::uint32_t newBatch, int newItems) {
        batch = newBatch;
        items = newItems;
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

    // Items below `items` processed once, and nothing else touched.
    bool allExactlyOnce() const {
        for (int item = 0; item < maxItems; ++item) {
            if (calls[item].load() != (item < items ? 1 : 0)) return false;
        }
        return true;
    }

    std::uint32_t batch = 0;
    int items = 0;
    std::atomic<int> calls[maxItems] = {};
};

using ShakyPool = ThreadPool<int, PoolThread<ShakyProcessor>>;

// Starting a thread costs milliseconds under Wine, so the Windows build runs
// fewer pools; each pool still carries several batches.
#ifdef _WIN32
constexpr std::uint32_t poolCount = 100;
#else
constexpr std::uint32_t poolCount = 500;
#endif

// Feeds one batch to a started pool and checks it once the pool says idle.
void runBatch(ShakyPool &pool, ShakyProcessor &processor, std::uint32_t batch, bool waitHalfway) {
    const std::uint32_t h = mix(batch, 0xBA7u);
    processor.reset(batch, 1 + static_cast<int>(h % 24));
    for (int item = 0; item < processor.items; ++item) {
        pool.process(item);
        if (waitHalfway && item == processor.items / 2) pool.waitForIdle();
    }
    pool.waitForIdle();
    ASSERT_TRUE(processor.allExactlyOnce()) << "batch " << batch;
    ASSERT_EQ(pool.pendingItems(), 0u) << "batch " << batch;
}

TEST(PoolStress, ManySmallBatchesProcessEveryItemExactlyOnce) {
    std::uint32_t batch = 0;
    for (std::uint32_t round = 0; round < poolCount; ++round) {
        const std::uint32_t h = mix(round, 0xB00u);
        const std::size_t workers = h % 4;
        const int batchesHere = 1 + static_cast<int>((h >> 4) % 6);
        ShakyProcessor processor;
        ShakyPool pool(workers, "Stress", &processor);
        pool.start();
        for (int b = 0; b < batchesHere; ++b) {
            ++batch;
            runBatch(pool, processor, batch, mix(batch, 1) % 3 == 0);
            if (HasFatalFailure()) return;
        }
        switch ((h >> 12) % 4) {
        case 0:  // the renderer's order
            pool.shutdown();
            break;
        case 1:  // the destructor shuts down
            break;
        case 2:  // shutdown alone must finish a batch
            ++batch;
            processor.reset(batch, 1 + static_cast<int>(mix(batch, 3) % 24));
            for (int item = 0; item < processor.items; ++item) pool.process(item);
            pool.shutdown();
            ASSERT_TRUE(processor.allExactlyOnce()) << "batch " << batch;
            break;
        case 3:  // restarted after shutdown
            pool.shutdown();
            pool.start();
            runBatch(pool, processor, ++batch, false);
            if (HasFatalFailure()) return;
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
