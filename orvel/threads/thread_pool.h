// A pool of worker threads for small work items (the renderer's image rows).
// The pool's user queues items with process(); the PoolDispatcher thread
// takes them from the queue in order and hands each to the first idle worker,
// which calls the processor on it. A pool for zero threads processes every
// item at once in the caller's thread instead.
//
// One batch: construct, start, process every item, waitForIdle, shutdown (the
// destructor shuts down as well). A pool may be started again after shutdown.
//
//     ThreadPool<int, PoolThread<ProcessorType<int>>> pool(processorCount(), "Mandelbrot", &context);
//     pool.start();
//     for (int row = 0; row < height; ++row) pool.process(row);
//     pool.waitForIdle();
//     pool.shutdown();
//
// Nobody polls: the dispatcher sleeps until an item is queued or a worker
// goes idle, the workers until they are given an item, and waitForIdle until
// the last queued item is done.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "orvel/core/exceptions.h"
#include "orvel/core/string.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/pending_items.h"
#include "orvel/threads/pool_thread.h"
#include "orvel/threads/thread.h"
#include "orvel/threads/work_queue.h"

namespace orvel {

// The processor that the user of a pool supplies, specialised by the user for
// its item type; the pool only calls process(const T &item) on it.
template <class T>
class ProcessorType;

// The number of processors of the machine, for one worker per processor.
inline unsigned processorCount() { return os::processorCount(); }

template <class T, class W>
class ThreadPool {
public:
    using Processor = typename W::Processor;

    // Takes items from the queue and hands them to idle workers.
    class PoolDispatcher : public Thread {
    public:
        PoolDispatcher(ThreadPool *owner, Processor *itemProcessor)
            : pool(owner), processor(itemProcessor) {}

        // Ends the loop: a dummy item makes a pop in progress return.
        void stop() {
            requestTerminate();
            pool->queue.push(T());
            removeFinishedThreads();
            wake();
        }

        // True from the moment an item leaves the queue until a worker has it.
        bool isHoldingItem() const { return holdingItem.load(); }

        void run() override {
            while (!isTerminateRequested()) {
                const T item = pool->queue.pop(&holdingItem);
                if (isTerminateRequested() || !handOver(item)) break;
            }
            holdingItem.store(false);
        }

    private:
        // Gives item to the first idle worker, waiting for one if all are
        // busy; false if the pool stops meanwhile (the item is dropped).
        bool handOver(const T &item) {
            for (;;) {
                if (W *worker = pool->findIdleWorker()) {
                    worker->assign(item, processor, this, &pool->pending);
                    holdingItem.store(false);
                    return true;
                }
                if (isTerminateRequested()) return false;
                // A worker that goes idle wakes us; the time limit is only a
                // safety net.
                wakeEvent.wait(100);
                if (isTerminateRequested()) return false;
            }
        }

        ThreadPool *pool;
        Processor *processor;
        std::atomic<bool> holdingItem{false};
    };

    // Starts no thread yet. numThreads 0 makes the pool work in the caller's
    // thread.
    ThreadPool(std::size_t numThreads, const STRING &threadName, Processor *itemProcessor)
        : inlineMode(numThreads == 0),
          dispatcher(this, itemProcessor),
          name(threadName),
          processor(itemProcessor),
          threadCount(numThreads == 0 ? 1 : numThreads),
          threads(std::make_unique<W[]>(threadCount)) {}

    ~ThreadPool() {
        try {
            shutdown();
        } catch (...) {
            // Nothing sensible is left to do with an error here.
        }
    }

    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    // Starts the workers and the dispatcher (in inline mode: nothing).
    void start() {
        if (!inlineMode && !dispatcher.isRunning()) {
            queue.clear();
            pending.forget();  // no thread of this pool runs now
            for (std::size_t i = 0; i < threadCount; ++i) threads[i].start(name);
            dispatcher.start("PoolDispatcher");
        }
        notStarted.store(false);
    }

    // Queues item, or in inline mode processes it before returning.
    // ThreadPoolError before start and after shutdown.
    void process(const T &item) {
        if (notStarted.load()) throw ThreadPoolError();
        if (inlineMode) {
            threads[0].processInline(item, processor);
            return;
        }
        pending.add();
        try {
            queue.push(item);
        } catch (...) {
            pending.finishOne();
            throw;
        }
    }

    // Returns when every queued item has been processed, that is when each
    // process call on a worker has returned.
    void waitForIdle() { pending.waitUntilNone(); }

    // Waits for idleness, stops all threads and empties the queue. Items can
    // be queued again only after another start. A second call returns at once.
    void shutdown() {
        notStarted.store(true);
        waitForIdle();
        // All threads are told to end before the first is waited for, so
        // they wind down together rather than one after the other.
        for (std::size_t i = 0; i < threadCount; ++i) {
            threads[i].requestTerminate();
            threads[i].wake();
        }
        dispatcher.stop();
        for (std::size_t i = 0; i < threadCount; ++i) threads[i].stopAndWait();
        dispatcher.waitUntilFinished();
        Thread::removeFinishedThreads();
        queue.clear();
    }

    // For tests and diagnostics.
    std::size_t size() const { return threadCount; }
    bool isInline() const { return inlineMode; }
    std::size_t pendingItems() const { return pending.size(); }
    const W &worker(std::size_t index) const { return threads[index]; }
    const PoolDispatcher &getDispatcher() const { return dispatcher; }

private:
    W *findIdleWorker() {
        for (std::size_t i = 0; i < threadCount; ++i) {
            if (threads[i].isIdle()) return &threads[i];
        }
        return nullptr;
    }

    const bool inlineMode;
    PoolDispatcher dispatcher;
    STRING name;
    std::atomic<bool> notStarted{true};  // until start, and again from shutdown on
    Processor *processor;
    std::size_t threadCount;
    std::unique_ptr<W[]> threads;
    WorkQueue<T> queue;
    PendingItems pending;  // queued items whose processing has not returned yet
};

}  // namespace orvel
