// Counts the work items that have been queued but not yet processed, and
// lets one thread sleep until there are none. The count goes up before an item
// enters the queue and down only after its processing has returned, so an
// item in transit between queue, dispatcher and worker is always counted and
// a waiter is woken exactly once, by the last item of a batch.
#pragma once

#include <atomic>
#include <cstddef>

#include "orvel/os/os_threads.h"
#include "orvel/threads/event.h"

namespace orvel {

class PendingItems {
public:
    void add() { count.fetch_add(1); }
    // The counterpart of add(): the item is done (or was never queued).
    void finishOne() {
        if (count.fetch_sub(1) == 1) noneLeft.set();
    }
    bool isNone() const { return count.load() == 0; }
    std::size_t size() const { return count.load(); }

    // Only when no thread can call add or finishOne any more.
    void forget() { count.store(0); }

    // Returns when the count is 0. A signal left over from an earlier batch
    // only causes one more look at the count.
    void waitUntilNone() {
        while (!isNone()) noneLeft.wait(os::infiniteWait);
    }

private:
    std::atomic<std::size_t> count{0};
    Event noneLeft;
};

}  // namespace orvel
