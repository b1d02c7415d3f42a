// A worker of the thread pool. The dispatcher hands it one item at a time
// (assign); it calls the processor on that item, goes idle again, counts the
// item off in the pool's pending items and wakes the dispatcher. In a pool
// without worker threads the first worker object is only the slot through
// which the caller's thread processes items (processInline).
//
// P is the processor type: an object with process(const T &) that is safe to
// call concurrently for different items. T is the item type.
#pragma once

#include <atomic>
#include <cstdint>

#include "orvel/os/os_threads.h"
#include "orvel/threads/pending_items.h"
#include "orvel/threads/thread.h"

namespace orvel {

template <class P, class T = int>
class PoolThread : public Thread {
public:
    using Processor = P;
    using Item = T;

    enum State : std::int32_t {
        stateIdle = 0,
        stateAssigned = 1,  // the dispatcher has handed over an item
        stateInline = 2,    // processing in the caller's thread
    };

    PoolThread() = default;

    std::int32_t getState() const { return state.load(); }
    bool isIdle() const { return state.load() == stateIdle; }

    // Called by the dispatcher on an idle worker. When the item is done the
    // worker counts it off in `pending` and wakes the dispatcher.
    void assign(const T &newItem, P *newProcessor, Thread *newDispatcher, PendingItems *newPending) {
        // All fields are written before the state says "assigned": the worker
        // reads them only after it has seen that state.
        item = newItem;
        processor = newProcessor;
        dispatcher = newDispatcher;
        pending = newPending;
        state.store(stateAssigned);
        wake();
    }

    // Processes item in the caller's thread; an exception from the processor
    // is swallowed, the item counts as done.
    void processInline(const T &inlineItem, P *inlineProcessor) {
        state.store(stateInline);
        dispatcher = nullptr;
        try {
            inlineProcessor->process(inlineItem);
        } catch (...) {
        }
        state.store(stateIdle);
    }

    void run() override {
        while (!isTerminateRequested()) {
            if (!wakeEvent.wait(os::infiniteWait)) continue;
            // An assigned item is processed even when the pool is stopping,
            // so that no item stays assigned for ever.
            if (state.load() == stateAssigned) {
                // Copied before going idle: the dispatcher may reassign the
                // fields as soon as the state is idle.
                Thread *wakeWhenIdle = dispatcher;
                PendingItems *countWhenDone = pending;
                try {
                    processor->process(item);
                } catch (...) {
                }
                state.store(stateIdle);
                countWhenDone->finishOne();
                wakeWhenIdle->wake();
            }
        }
    }

private:
    T item{};
    std::atomic<std::int32_t> state{stateIdle};
    Thread *dispatcher = nullptr;  // who assigned the item
    P *processor = nullptr;
    PendingItems *pending = nullptr;  // the pool's count of unfinished items
};

}  // namespace orvel
