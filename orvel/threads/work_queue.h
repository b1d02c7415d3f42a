// The thread pool's first-in first-out queue of work items. The pool's user
// pushes, the dispatcher pops; pop sleeps on an event while the queue is
// empty. Lock order where both are taken: popLock before listLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "orvel/containers/list.h"
#include "orvel/core/exceptions.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/event.h"
#include "orvel/threads/recursive_lock.h"

namespace orvel {

template <class T>
class WorkQueue {
public:
    WorkQueue() = default;
    WorkQueue(const WorkQueue &) = delete;
    WorkQueue &operator=(const WorkQueue &) = delete;

    // Appends item and wakes a waiting pop.
    void push(const T &item) {
        LockGuard guard(listLock, os::infiniteWait);
        if (!guard.locked()) throw TimeoutException();
        items.push(item);
        guard.release();
        // A pop that found the list empty announced itself before it looked;
        // the look and the push are ordered by listLock, so either it saw
        // this item or it is counted here.
        if (poppersWaiting.load() > 0) itemAvailable.set();
    }

    // Takes the front item, waiting for one while the queue is empty. If
    // holding is given, it is set in the same step, under listLock, so that
    // an observer that finds the queue empty and then looks at the flag
    // always sees an item that has left the queue.
    T pop(std::atomic<bool> *holding = nullptr) {
        LockGuard popGuard(popLock, os::infiniteWait);
        if (!popGuard.locked()) throw TimeoutException();
        // Announced only once the list was seen empty, so a push during a
        // busy batch costs no event signal.
        std::optional<WaitingPop> announced;
        for (;;) {
            {
                LockGuard guard(listLock, os::infiniteWait);
                if (!guard.locked()) throw TimeoutException();
                if (!items.isEmpty()) {
                    if (holding) holding->store(true);
                    return items.pop();
                }
            }
            if (announced)
                itemAvailable.wait(os::infiniteWait);
            else
                announced.emplace(poppersWaiting);  // and look once more
        }
    }

    // Deletes every item.
    void clear() {
        LockGuard popGuard(popLock, os::infiniteWait);
        if (!popGuard.locked()) throw TimeoutException();
        LockGuard guard(listLock, os::infiniteWait);
        if (!guard.locked()) throw TimeoutException();
        items.clear();
    }

    bool isEmpty() {
        LockGuard guard(listLock, os::infiniteWait);
        if (!guard.locked()) throw TimeoutException();
        return items.isEmpty();
    }

    std::size_t size() {
        LockGuard guard(listLock, os::infiniteWait);
        if (!guard.locked()) throw TimeoutException();
        return items.size();
    }

private:
    // Counts a pop as waiting for as long as it exists.
    class WaitingPop {
    public:
        explicit WaitingPop(std::atomic<std::uint32_t> &count) : count(count) { count.fetch_add(1); }
        ~WaitingPop() { count.fetch_sub(1); }
        WaitingPop(const WaitingPop &) = delete;
        WaitingPop &operator=(const WaitingPop &) = delete;

    private:
        std::atomic<std::uint32_t> &count;
    };

    RecursiveLock listLock;  // guards items
    List<T> items;
    Event itemAvailable;  // set after a push while a pop waits
    std::atomic<std::uint32_t> poppersWaiting{0};
    RecursiveLock popLock;  // keeps pop and clear apart
};

}  // namespace orvel
