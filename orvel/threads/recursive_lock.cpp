// The lock's waiting protocol. A waiter checks the owner without the guard,
// sleeps on freeEvent while the lock is taken, and re-checks under the guard
// before it takes the lock. Each final unlock sets the event once; a waiter
// that consumed a signal but lost the race to another thread waits again, and
// that thread's unlock signals anew, so no wake-up is lost.
//
// A waiter announces itself in `waiters` before it looks at the owner, and
// unlock frees the lock before it looks at `waiters` (both sequentially
// consistent): either the waiter sees the lock free, or the unlock sees the
// waiter and sets the event.
#include "orvel/threads/recursive_lock.h"

#include "orvel/os/os_threads.h"
#include "orvel/threads/clock.h"

namespace orvel {

bool RecursiveLock::lock(std::uint32_t timeoutMs) {
    const std::uint32_t self = os::currentThreadId();
    if (ownerThreadId.load() == self) {
        ++lockCount;
        return true;
    }
    // The clock is read only once the lock has been seen taken.
    bool timing = false;
    std::int32_t startMs = 0;
    auto elapsed = [&]() -> std::uint32_t {
        if (!timing) {
            startMs = currentMilliseconds();
            timing = true;
        }
        return millisecondsSince(startMs);
    };
    waiters.fetch_add(1);
    for (;;) {
        while (ownerThreadId.load() != noOwner) {
            const std::uint32_t spent = elapsed();
            if (timeoutMs <= spent) break;
            freeEvent.wait(timeoutMs - spent);
        }
        guard.enter();
        if (ownerThreadId.load() == noOwner) {
            lockCount = 1;
            ownerThreadId.store(self);
            guard.leave();
            waiters.fetch_sub(1);
            return true;
        }
        guard.leave();
        if (timeoutMs <= elapsed()) {
            waiters.fetch_sub(1);
            return false;
        }
    }
}

void RecursiveLock::unlock() {
    if (ownerThreadId.load() != os::currentThreadId()) return;
    if (--lockCount > 0) return;
    ownerThreadId.store(noOwner);
    if (waiters.load() > 0) freeEvent.set();
}

LockGuard::LockGuard(RecursiveLock &lock, std::uint32_t timeoutMs)
    : lockPointer(&lock), isLocked(lock.lock(timeoutMs)) {}

void LockGuard::release() {
    if (isLocked) {
        lockPointer->unlock();
        isLocked = false;
    }
}

}  // namespace orvel
