// The recursive lock and its guard: recursion, foreign unlocks, time limits,
// hand-over between waiters and plain mutual exclusion. Also the event and the
// millisecond clock the lock is built on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "orvel/os/os_threads.h"
#include "orvel/threads/clock.h"
#include "orvel/threads/event.h"
#include "orvel/threads/recursive_lock.h"

namespace orvel {
namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, cut off and not rounded: 45.9 counts as 45. The steady clock is not affected
// by changes of the system time.
long long realMillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Runs `body` on another thread and waits for it.
template <class F>
void onOtherThread(F body) {
    // Ownership belongs to a thread, so a foreign access needs a real second thread. The join lets
    // the body capture locals by reference and makes its results visible to the caller.
    std::thread other(body);
    other.join();
}

// Holds a lock on a helper thread until release() is called.
class ForeignHolder {
public:
    // Returns only after the helper has the lock, so a test can count on finding it taken. The
    // lambda captures just this, hence this->lock: the plain name would mean the constructor's
    // parameter.
    explicit ForeignHolder(RecursiveLock &lock) : lock(lock) {
        holder = std::thread([this] {
            this->lock.lock(os::infiniteWait);
            taken.set();
            releaseNow.wait(os::infiniteWait);
            // The unlock has to happen on the helper thread, since one from any other thread is
            // ignored.
            this->lock.unlock();
        });
        taken.wait(os::infiniteWait);
    }
    ~ForeignHolder() { release(); }
    // May be called again after it has finished: once joined, the thread is no longer joinable, so
    // the destructor does nothing after an explicit release. Two calls must not overlap.
    void release() {
        if (holder.joinable()) {
            releaseNow.set();
            holder.join();
        }
    }

private:
    RecursiveLock &lock;
    Event taken;
    Event releaseNow;
    std::thread holder;
};

TEST(RecursiveLock, OwnerTakesItAgainAndNeedsAsManyUnlocks) {
    RecursiveLock lock;
    constexpr int depth = 5;
    for (int i = 0; i < depth; ++i) ASSERT_TRUE(lock.lock(0));
    EXPECT_EQ(lock.owner(), os::currentThreadId());
    EXPECT_EQ(lock.count(), depth);

    // Four of five unlocks leave a count of 1, and the lock must still keep others out.
    for (int i = 0; i < depth - 1; ++i) lock.unlock();
    // Starts as true, so the check also fails if the other thread never stores its result.
    bool otherGotIt = true;
    onOtherThread([&] { otherGotIt = lock.lock(0); });
    EXPECT_FALSE(otherGotIt) << "lock released before the last unlock";

    lock.unlock();
    EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
    onOtherThread([&] {
        otherGotIt = lock.lock(0);
        // The other thread has to give the lock back itself before it ends; this thread could not
        // do it afterwards.
        lock.unlock();
    });
    EXPECT_TRUE(otherGotIt);
}

TEST(RecursiveLock, UnlockFromAnotherThreadChangesNothing) {
    RecursiveLock lock;
    ASSERT_TRUE(lock.lock(0));
    ASSERT_TRUE(lock.lock(0));
    bool otherGotIt = true;
    onOtherThread([&] {
        // Two unlocks would bring the count of 2 down to 0 if the owner were not checked.
        lock.unlock();
        lock.unlock();
        otherGotIt = lock.lock(0);
    });
    EXPECT_FALSE(otherGotIt);
    EXPECT_EQ(lock.owner(), os::currentThreadId());
    EXPECT_EQ(lock.count(), 2);
    lock.unlock();
    lock.unlock();
}

TEST(RecursiveLock, UnlockOfAFreeLockDoesNothing) {
    RecursiveLock lock;
    lock.unlock();
    EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
    // An unlock that took the count to -1 would show here as a count of 0 instead of 1.
    EXPECT_TRUE(lock.lock(0));
    EXPECT_EQ(lock.count(), 1);
    lock.unlock();
}

// A limit and the shortest wait accepted for it. The 50 ms case allows 45, which leaves room for
// coarse timers; a limit of 0 means a single try without waiting.
struct TimeLimitCase {
    std::uint32_t timeoutMs;
    long long minMs;  // the wait must not give up before this
};

class RecursiveLockTimeLimit : public ::testing::TestWithParam<TimeLimitCase> {};

TEST_P(RecursiveLockTimeLimit, GivesUpWhenTheLimitRunsOut) {
    RecursiveLock lock;
    ForeignHolder holder(lock);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(lock.lock(GetParam().timeoutMs));
    const long long waited = realMillisecondsSince(start);
    EXPECT_GE(waited, GetParam().minMs);
    // Generous: only a wait that never ends is a fault here.
    EXPECT_LT(waited, GetParam().minMs + 5000);
    EXPECT_NE(lock.owner(), os::currentThreadId());
}

INSTANTIATE_TEST_SUITE_P(Limits, RecursiveLockTimeLimit,
                         ::testing::Values(TimeLimitCase{0, 0}, TimeLimitCase{50, 45}));

TEST(RecursiveLock, WaiterTakesALockReleasedWithinItsLimit) {
    RecursiveLock lock;
    ForeignHolder holder(lock);
    // Releases from a separate thread, because this one is blocked in lock by then. It is joined
    // before the holder goes out of scope, so its release and the destructor's cannot overlap.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        holder.release();
    });
    // 50 ms in the original setting; more here so that a loaded machine does
    // not turn a correct hand-over into a failure.
    const bool taken = lock.lock(2000);
    releaser.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(lock.owner(), os::currentThreadId());
    lock.unlock();
}

TEST(RecursiveLock, TwoWaitersWithoutLimitGetItInTurn) {
    RecursiveLock lock;
    // Held here first, so that both waiters really have to wait.
    ASSERT_TRUE(lock.lock(os::infiniteWait));
    std::atomic<int> waiting{0};
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int> done{0};
    auto waiter = [&] {
        ++waiting;
        if (!lock.lock(os::infiniteWait)) return;
        const int now = ++inside;
        // Compare and store are two separate steps, which is enough while the lock admits one
        // thread at a time. If two were inside, the increment above would give 2.
        if (now > maxInside) maxInside = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --inside;
        ++done;
        lock.unlock();
    };
    std::thread first(waiter);
    std::thread second(waiter);
    while (waiting < 2) std::this_thread::yield();
    // The waiters are counted before they call lock, so the count alone does not show that they
    // are blocked. The pause gives them time to get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(done, 0);
    lock.unlock();
    first.join();
    second.join();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(maxInside, 1);
    EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
}

TEST(RecursiveLock, KeepsCountersConsistentUnderContention) {
    RecursiveLock lock;
    long long counter = 0;  // deliberately not atomic: the lock guards it
    constexpr int threads = 4;
    constexpr int rounds = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                // The counter may change only while both guards are held. They are destroyed in
                // reverse order, so the lock becomes free when the outer one ends. Four threads
                // with 2000 rounds must reach 8000; a lost update would leave less.
                LockGuard outer(lock, os::infiniteWait);
                LockGuard inner(lock, os::infiniteWait);  // recursion inside
                ASSERT_TRUE(outer.locked() && inner.locked());
                ++counter;
            }
        });
    }
    for (std::thread &worker : workers) worker.join();
    EXPECT_EQ(counter, threads * rounds);
    EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
}

TEST(LockGuard, ReleasesOnceAndOnlyWhatItTook) {
    RecursiveLock lock;
    {
        LockGuard guard(lock, 0);
        ASSERT_TRUE(guard.locked());
        guard.release();
        EXPECT_FALSE(guard.locked());
        // Releasing twice must be harmless, and the destructor comes as a third time at the end of
        // the scope.
        guard.release();
        EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
    }
    {
        ForeignHolder holder(lock);
        {
            // This guard never got the lock, so its destructor has nothing to give back.
            LockGuard failed(lock, 0);
            EXPECT_FALSE(failed.locked());
        }
        EXPECT_NE(lock.owner(), RecursiveLock::noOwner) << "a failed guard unlocked the holder's lock";
    }
    EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
}

TEST(LockGuard, ExceptionReleasesTheLock) {
    RecursiveLock lock;
    try {
        LockGuard guard(lock, os::infiniteWait);
        // Unwinding destroys the guard before the handler runs, so the lock is free again after
        // the catch.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(lock.owner(), RecursiveLock::noOwner);
}

TEST(Event, SignalIsKeptUntilOneWaitConsumesIt) {
    Event event;
    // A limit of 0 just looks for a signal. A successful wait uses it up, so the same signal
    // cannot let a second wait through.
    EXPECT_FALSE(event.wait(0));
    event.set();
    event.set();  // not counted: one signal
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.wait(0));
    event.set();
    // A reset discards a signal that no wait has consumed yet.
    event.reset();
    EXPECT_FALSE(event.wait(0));
}

TEST(Event, TimedWaitEndsWithoutSignal) {
    Event event;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(event.wait(30));
    EXPECT_GE(realMillisecondsSince(start), 25);
}

TEST(Event, EachSetWakesOneWaiter) {
    Event event;
    std::atomic<int> woken{0};
    std::thread a([&] { woken += event.wait(os::infiniteWait) ? 1 : 0; });
    std::thread b([&] { woken += event.wait(os::infiniteWait) ? 1 : 0; });
    // The threads need not be waiting yet, since the signal is kept for the first one that comes.
    event.set();
    while (woken < 1) std::this_thread::yield();
    // Gives a second thread woken by mistake the time to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken, 1);
    // Set only after the first signal was consumed. Two sets in a row could merge into one, and
    // one thread would then wait forever.
    event.set();
    a.join();
    b.join();
    EXPECT_EQ(woken, 2);
}

TEST(Clock, CurrentMillisecondsFollowsRealTime) {
    const std::int32_t start = currentMilliseconds();
    const Clock::time_point realStart = Clock::now();
    os::sleepMs(40);
    const long long real = realMillisecondsSince(realStart);
    // Read after the real time, so it may be slightly larger; the upper bound allows 100 ms for
    // that. The lower bound of 35 for a sleep of 40 allows for coarse clocks.
    const std::uint32_t measured = millisecondsSince(start);
    EXPECT_GE(measured, 35u);
    EXPECT_LE(static_cast<long long>(measured), real + 100);
}

struct CounterCase {
    std::int64_t counter;
    std::int64_t frequency;
    std::int32_t milliseconds;
};

class ClockConversion : public ::testing::TestWithParam<CounterCase> {};

TEST_P(ClockConversion, GivesMillisecondsCutTo32Bits) {
    EXPECT_EQ(counterToMilliseconds(GetParam().counter, GetParam().frequency), GetParam().milliseconds);
}

// The result is counter * 1000 / frequency, cut to 32 bits: 12345678 at 10 MHz is 1234.5678 and
// gives 1234. 3000000000 is above the signed range and becomes 3000000000 - 4294967296 =
// -1294967296. In the last case 17280000000 ms lose four full turns of the 32-bit range, which
// leaves 100130816.
INSTANTIATE_TEST_SUITE_P(
    Counters, ClockConversion,
    ::testing::Values(
        CounterCase{123456789, 1000, 123456789},         // already milliseconds
        CounterCase{10000000, 10000000, 1000},           // Wine's 10 MHz counter
        CounterCase{12345678, 10000000, 1234},           // truncated, not rounded
        CounterCase{3000000000LL, 1000, -1294967296},    // wraps to negative
        // 200 days of a nanosecond counter: counter * 1000 would overflow.
        CounterCase{17280000000000000LL, 1000000000, static_cast<std::int32_t>(17280000000LL - 4 * 4294967296LL)}));

TEST(ThreadIds, DifferPerThreadAndNeverMeanFree) {
    const std::uint32_t mine = os::currentThreadId();
    EXPECT_EQ(mine, os::currentThreadId());
    std::uint32_t other = mine;
    onOtherThread([&] { other = os::currentThreadId(); });
    EXPECT_NE(other, mine);
    // A thread whose id equalled noOwner would hold the lock while it looked free.
    EXPECT_NE(mine, RecursiveLock::noOwner);
    EXPECT_GE(os::processorCount(), 1u);
}

}  // namespace
}  // namespace orvel
