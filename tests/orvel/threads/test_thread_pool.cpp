// The thread pool and its work queue: inline mode, one and several workers,
// exactly-once processing, throwing processors, waiting for idleness at the
// moments where an item is in transit, shutdown and restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "orvel/core/exceptions.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/event.h"
#include "orvel/threads/thread_pool.h"
#include "orvel/threads/work_queue.h"

namespace orvel {

// The renderer's shape of pool: its processor is the specialisation of
// ProcessorType for rows, here one that fills its row of a buffer.
template <>
class ProcessorType<int> {
public:
    // Each row writes only its own stretch of the buffer, so workers with different rows need no
    // lock. With width 37, row 3 and column 5 land at index 3 * 37 + 5 = 116 with the value 3005,
    // which names its row and column as long as width is at most 1000.
    void process(const int &row) {
        for (int column = 0; column < width; ++column) pixels[row * width + column] = row * 1000 + column;
    }

    // Both fields are read by the workers without a lock, so they must be set before the first
    // item is queued.
    int width = 0;
    // Not owned; needs room for width values per row and must outlive the processing.
    int *pixels = nullptr;
};

namespace {

// Records every call; throws for the items that `throwsFor` picks.
class RecordingProcessor {
public:
    // Atomics cannot be copied or moved, so the vector gets its final size here and never grows.
    explicit RecordingProcessor(int itemCount) : calls(itemCount) {
        for (auto &count : calls) count = 0;
    }

    // The order of the steps matters: the call is recorded first, then comes the optional delay,
    // then finished goes up, and only then may the item throw. finished therefore also counts
    // items that fail.
    void process(const int &item) {
        {
            // One lock covers both vectors, so the same position in order and threadIds belongs to
            // the same call. It is released before the delay, so slow items do not hold up the
            // other workers.
            std::lock_guard<std::mutex> lock(orderLock);
            order.push_back(item);
            threadIds.push_back(os::currentThreadId());
        }
        // Items outside the vector still appear in order but have no counter.
        if (item >= 0 && item < static_cast<int>(calls.size())) ++calls[item];
        if (delayFor && delayFor(item)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++finished;
        if (throwsFor && throwsFor(item)) {
            // Odd items throw a standard exception and even ones an int, so one test sees both
            // kinds.
            if (item % 2) throw std::runtime_error("row failed");
            throw 7;
        }
    }

    std::vector<std::atomic<int>> calls;
    std::atomic<int> finished{0};
    std::mutex orderLock;
    std::vector<int> order;
    std::vector<std::uint32_t> threadIds;
    // Plain function pointers, so only lambdas without captures fit; null switches the behaviour
    // off. Workers read them without a lock, so set them before queueing items.
    bool (*throwsFor)(int) = nullptr;
    bool (*delayFor)(int) = nullptr;
};

using Pool = ThreadPool<int, PoolThread<RecordingProcessor>>;

// The pools are locals of the tests and already destroyed when TearDown runs, so any entry left
// after the clean-up is a thread that its pool did not end.
class ThreadPoolTest : public ::testing::Test {
protected:
    void TearDown() override {
        Thread::removeFinishedThreads();
        EXPECT_EQ(Thread::registeredThreadCount(), 0u) << "a pool left threads behind";
    }
};

// The parameter is the number of workers; with 0 the pool is inline and does the work inside
// process.
class PoolSizes : public ThreadPoolTest, public ::testing::WithParamInterface<int> {};

TEST_P(PoolSizes, ProcessesEveryItemExactlyOnce) {
    constexpr int items = 500;
    // Declared before the pool, here and in the other tests, so that it is destroyed after it: the
    // pool's destructor may still be finishing items that use the processor.
    RecordingProcessor processor(items);
    Pool pool(GetParam(), "Mandelbrot", &processor);
    pool.start();
    for (int item = 0; item < items; ++item) pool.process(item);
    pool.waitForIdle();
    // Everything is visible to the waiting thread as soon as it returns.
    EXPECT_EQ(processor.finished, items);
    // The total alone could hide one lost item behind another that ran twice, so each item is
    // checked as well.
    for (int item = 0; item < items; ++item) EXPECT_EQ(processor.calls[item], 1) << "item " << item;
    pool.shutdown();
}

TEST_P(PoolSizes, ThrowingProcessorDoesNotStopTheOthers) {
    constexpr int items = 60;
    RecordingProcessor processor(items);
    // Throws for 20 of the 60 items, from 0 to 57, ten of them odd and ten even.
    processor.throwsFor = [](int item) { return item % 3 == 0; };
    Pool pool(GetParam(), "Mandelbrot", &processor);
    pool.start();
    for (int item = 0; item < items; ++item) pool.process(item);
    pool.waitForIdle();
    // All 60 are counted, as finished rises before the throw. An item that failed must still count
    // as done for the pool, or waitForIdle would never return.
    EXPECT_EQ(processor.finished, items);
    for (int item = 0; item < items; ++item) EXPECT_EQ(processor.calls[item], 1) << "item " << item;
    // The pool is still usable afterwards.
    pool.process(1);
    pool.waitForIdle();
    EXPECT_EQ(processor.calls[1], 2);
}

TEST_P(PoolSizes, ProcessOutsideStartAndShutdownThrows) {
    RecordingProcessor processor(4);
    Pool pool(GetParam(), "Mandelbrot", &processor);
    EXPECT_THROW(pool.process(0), ThreadPoolError);
    pool.start();
    pool.process(1);
    pool.shutdown();
    EXPECT_THROW(pool.process(2), ThreadPoolError);
    // Only item 1 was accepted; the two refused items must not have been kept and run later.
    EXPECT_EQ(processor.finished, 1);
}

TEST_P(PoolSizes, ShutdownTwiceAndDestructorAfterShutdownReturn) {
    RecordingProcessor processor(10);
    {
        Pool pool(GetParam(), "Mandelbrot", &processor);
        pool.start();
        for (int item = 0; item < 10; ++item) pool.process(item);
        pool.shutdown();  // also waits for the items
        EXPECT_EQ(processor.finished, 10);
        // Removes finished threads only, so a count of 0 afterwards proves that shutdown had ended
        // them all.
        Thread::removeFinishedThreads();
        EXPECT_EQ(Thread::registeredThreadCount(), 0u);
        pool.shutdown();
    }
    // A pool destroyed without an explicit shutdown still finishes its items.
    {
        Pool pool(GetParam(), "Mandelbrot", &processor);
        pool.start();
        for (int item = 0; item < 10; ++item) pool.process(item);
    }
    // Ten items from each pool, as both share the processor.
    EXPECT_EQ(processor.finished, 20);
}

TEST_P(PoolSizes, RestartsAfterShutdown) {
    RecordingProcessor processor(6);
    Pool pool(GetParam(), "Mandelbrot", &processor);
    // Round r queues r and r + 3, so the three rounds cover 0 to 5 once each: 0 and 3, 1 and 4, 2
    // and 5. An item lost or repeated across a restart shows in its counter.
    for (int round = 0; round < 3; ++round) {
        pool.start();
        pool.process(round);
        pool.process(round + 3);
        pool.waitForIdle();
        pool.shutdown();
    }
    for (int item = 0; item < 6; ++item) EXPECT_EQ(processor.calls[item], 1) << "item " << item;
}

// No item will finish here that could wake the waiter, so waitForIdle has to look at the state
// first. It must also work before start and twice in a row.
TEST_P(PoolSizes, WaitForIdleWithNothingQueuedReturns) {
    RecordingProcessor processor(1);
    Pool pool(GetParam(), "Mandelbrot", &processor);
    pool.waitForIdle();  // not even started
    pool.start();
    pool.waitForIdle();
    pool.waitForIdle();
    EXPECT_EQ(processor.finished, 0);
}

// 0 is the inline pool and 1 leaves no parallel work; the others have workers that compete for
// items.
INSTANTIATE_TEST_SUITE_P(Workers, PoolSizes, ::testing::Values(0, 1, 2, 3, 8));

TEST_F(ThreadPoolTest, WithoutWorkersItemsAreProcessedInsideProcessInOrder) {
    RecordingProcessor processor(5);
    Pool pool(0, "Mandelbrot", &processor);
    EXPECT_TRUE(pool.isInline());
    pool.start();
    EXPECT_EQ(Thread::registeredThreadCount(), 0u) << "an inline pool starts no thread";
    // Counts down, so the recorded order can only come from the sequence of the calls and not from
    // sorting.
    for (int item = 4; item >= 0; --item) {
        const int before = processor.finished;
        pool.process(item);
        EXPECT_EQ(processor.finished, before + 1) << "process returned before the item was done";
    }
    EXPECT_EQ(processor.order, (std::vector<int>{4, 3, 2, 1, 0}));
    for (std::uint32_t id : processor.threadIds) EXPECT_EQ(id, os::currentThreadId());
    // Worker 0 can be asked for even in an inline pool; its state stays 0 although items were
    // processed.
    EXPECT_EQ(pool.worker(0).getState(), 0);
}

TEST_F(ThreadPoolTest, OneWorkerProcessesInQueueOrder) {
    constexpr int items = 200;
    RecordingProcessor processor(items);
    // Items 0, 50, 100 and 150 are slow, so others pile up behind them and the order is tested
    // with a filled queue as well.
    processor.delayFor = [](int item) { return item % 50 == 0; };
    Pool pool(1, "Mandelbrot", &processor);
    pool.start();
    for (int item = 0; item < items; ++item) pool.process(item);
    pool.waitForIdle();
    std::vector<int> expected;
    for (int item = 0; item < items; ++item) expected.push_back(item);
    EXPECT_EQ(processor.order, expected);
}

TEST_F(ThreadPoolTest, ItemsRunOnTheWorkersAndThreadsCarryTheirNames) {
    RecordingProcessor processor(20);
    Pool pool(3, "Mandelbrot", &processor);
    pool.start();
    for (std::size_t i = 0; i < pool.size(); ++i) {
        EXPECT_EQ(pool.worker(i).getName(), STRING("Mandelbrot"));
        EXPECT_TRUE(pool.worker(i).isRunning());
    }
    // The dispatcher has its own fixed name, whatever name the pool was given.
    EXPECT_EQ(pool.getDispatcher().getName(), STRING("PoolDispatcher"));
    for (int item = 0; item < 20; ++item) pool.process(item);
    pool.waitForIdle();
    std::vector<std::uint32_t> workerIds;
    for (std::size_t i = 0; i < pool.size(); ++i) workerIds.push_back(pool.worker(i).getThreadId());
    // Every recorded id has to belong to a worker, which rules out the dispatcher as well as the
    // calling thread. How the items are spread over the workers is not checked.
    for (std::uint32_t id : processor.threadIds) {
        EXPECT_NE(id, os::currentThreadId());
        EXPECT_NE(std::find(workerIds.begin(), workerIds.end(), id), workerIds.end());
    }
    pool.shutdown();
    for (std::size_t i = 0; i < pool.size(); ++i) EXPECT_FALSE(pool.worker(i).isRunning());
    EXPECT_FALSE(pool.getDispatcher().isRunning());
}

// Blocks the items below `blocked` until the gate opens.
class GateProcessor {
public:
    // started rises before the wait and finished after it, so a test can tell that an item is
    // stuck at the gate. Each waiter sets the gate again after passing, so one set from outside
    // frees them one after another.
    void process(const int &item) {
        ++started;
        if (item < blocked) gate.wait(os::infiniteWait), gate.set();  // let the next one through as well
        ++finished;
    }

    int blocked = 0;
    Event gate;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
};

using GatePool = ThreadPool<int, PoolThread<GateProcessor>>;

TEST_F(ThreadPoolTest, WaitForIdleCoversTheItemHeldByTheDispatcher) {
    GateProcessor processor;
    // Items 0 and 1 block both workers, while item 2 would pass freely and so can only be delayed
    // by having no free worker.
    processor.blocked = 2;
    GatePool pool(2, "Mandelbrot", &processor);
    pool.start();
    pool.process(0);
    pool.process(1);
    while (processor.started < 2) std::this_thread::yield();
    // Both workers are busy: the next item leaves the queue and stays with
    // the dispatcher.
    pool.process(2);
    while (!pool.getDispatcher().isHoldingItem()) std::this_thread::yield();

    // The gate has to be opened from another thread, because this one will be inside waitForIdle.
    // The pause gives it time to get there; a waitForIdle that overlooks the held item would
    // return with finished below 3.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        processor.gate.set();
    });
    pool.waitForIdle();
    EXPECT_EQ(processor.finished, 3);
    // A std::thread that is still joinable when destroyed ends the process, and the lambda uses
    // processor, so join before either goes away.
    opener.join();
}

TEST_F(ThreadPoolTest, WaitForIdleRightAfterTheLastItemWaitsForIt) {
    // Repeated, since the interesting moment (the last item between queue
    // and worker, or just finished while the dispatcher still holds on) is
    // short.
    RecordingProcessor processor(3);
    // Two workers for three items, so the third often has to wait for one to become free.
    Pool pool(2, "Mandelbrot", &processor);
    pool.start();
    for (int round = 1; round <= 300; ++round) {
        pool.process(0);
        pool.process(1);
        pool.process(2);
        pool.waitForIdle();
        // The counter is never reset, so round 300 expects 900. Stops at the first bad round,
        // since all later totals would be wrong too.
        ASSERT_EQ(processor.finished, 3 * round) << "round " << round;
    }
}

TEST_F(ThreadPoolTest, RendersRowsWithOneWorkerPerProcessor) {
    constexpr int width = 37;
    constexpr int height = 101;
    // Filled with -1, which no row ever writes, so a skipped pixel cannot pass for a finished one.
    std::vector<int> pixels(width * height, -1);
    ProcessorType<int> context;
    context.width = width;
    context.pixels = pixels.data();

    ThreadPool<int, PoolThread<ProcessorType<int>>> pool(processorCount(), "Mandelbrot", &context);
    pool.start();
    for (int row = 0; row < height; ++row) pool.process(row);
    pool.waitForIdle();
    pool.shutdown();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            ASSERT_EQ(pixels[row * width + column], row * 1000 + column) << row << "," << column;
    }
}

TEST(WorkQueue, IsFirstInFirstOut) {
    WorkQueue<int> queue;
    // Neither ascending nor descending, so a queue that sorts its items would be noticed.
    for (int item : {5, 1, 4}) queue.push(item);
    EXPECT_EQ(queue.size(), 3u);
    std::atomic<bool> holding{false};
    // pop itself raises the flag it is given; the calls below show that the flag is optional.
    EXPECT_EQ(queue.pop(&holding), 5);
    EXPECT_TRUE(holding);
    EXPECT_EQ(queue.pop(), 1);
    EXPECT_EQ(queue.pop(), 4);
    EXPECT_TRUE(queue.isEmpty());
}

TEST(WorkQueue, ClearDropsEverything) {
    WorkQueue<int> queue;
    for (int item = 0; item < 100; ++item) queue.push(item);
    queue.clear();
    EXPECT_TRUE(queue.isEmpty());
    // An item that survived clear would come out ahead of the 7.
    queue.push(7);
    EXPECT_EQ(queue.pop(), 7);
}

TEST(WorkQueue, PopWaitsForAPushFromAnotherThread) {
    WorkQueue<int> queue;
    std::atomic<int> popped{-1};
    std::thread consumer([&] { popped = queue.pop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Still the initial -1, which is never pushed, so the consumer has not returned from pop with
    // a made-up value.
    EXPECT_EQ(popped, -1);
    queue.push(9);
    consumer.join();
    EXPECT_EQ(popped, 9);
}

// A count of 0 would turn a pool of this size into an inline one.
TEST(ProcessorCount, IsAtLeastOne) { EXPECT_GE(processorCount(), 1u); }

}  // namespace
}  // namespace orvel
