// The thread pool's first-in first-out queue of work items. The pool's user
// pushes, the dispatcher pops; pop sleeps on an event while the queue is
// empty. Lock order where both are taken: popLock before listLock.
#pragma once

#include <atomic>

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
        itemAvailable.set();
    }

    // Takes the front item, waiting for one while the queue is empty. If
    // holding is given, it is set in the same step, under listLock, so that
    // an observer that finds the queue empty and then looks at the flag
    // always sees an item that has left the queue.
    T pop(std::atomic<bool> *holding = nullptr) {
        LockGuard popGuard(popLock, os::infiniteWait);
        if (!popGuard.locked()) throw TimeoutException();
        for (;;) {
            {
                LockGuard guard(listLock, os::infiniteWait);
                if (!guard.locked()) throw TimeoutException();
                if (!items.isEmpty()) {
                    if (holding) holding->store(true);
                    return items.pop();
                }
            }
            itemAvailable.wait(os::infiniteWait);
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
    RecursiveLock listLock;  // guards items
    List<T> items;
    Event itemAvailable;  // set after every push
    RecursiveLock popLock;  // keeps pop and clear apart
};

}  // namespace orvel
