// A lock that its owner may take again and again, and that others wait for
// with a time limit: they sleep on an event that the last unlock sets, so
// nobody spins, and a free lock (or one the caller holds) is taken without a
// kernel wait. LockGuard holds such a lock for a scope, so an exception
// releases it.
#pragma once

#include <atomic>
#include <cstdint>

#include "orvel/threads/critical_section.h"
#include "orvel/threads/event.h"

namespace orvel {

class RecursiveLock {
public:
    static constexpr std::uint32_t noOwner = 0xFFFFFFFFu;

    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock &) = delete;
    RecursiveLock &operator=(const RecursiveLock &) = delete;

    // True when the caller holds the lock, false when timeoutMs ran out
    // first. 0 makes a single attempt; os::infiniteWait waits without end in
    // practice. Every successful lock needs its own unlock.
    bool lock(std::uint32_t timeoutMs);
    // Only the owner can unlock; from any other thread it does nothing.
    void unlock();

    // For diagnostics and tests: noOwner while free.
    std::uint32_t owner() const { return ownerThreadId.load(); }
    std::int32_t count() const { return lockCount; }

private:
    Event freeEvent;  // set by the last unlock: wakes one waiter
    CriticalSection guard;  // serialises the taking of the lock
    // Read by waiters without the guard, so it is atomic; only the owner or
    // the taker under the guard writes it.
    std::atomic<std::uint32_t> ownerThreadId{noOwner};
    std::int32_t lockCount = 0;  // touched only by the owner
    // Threads inside the waiting part of lock(). unlock() sets freeEvent only
    // when there are any, which saves a kernel call on every uncontended
    // unlock.
    std::atomic<std::uint32_t> waiters{0};
};

class LockGuard {
public:
    LockGuard(RecursiveLock &lock, std::uint32_t timeoutMs);
    ~LockGuard() { release(); }
    LockGuard(const LockGuard &) = delete;
    LockGuard &operator=(const LockGuard &) = delete;

    // Unlocks if the lock was taken; later calls do nothing.
    void release();
    bool locked() const { return isLocked; }

private:
    RecursiveLock *lockPointer;
    bool isLocked;
};

}  // namespace orvel
