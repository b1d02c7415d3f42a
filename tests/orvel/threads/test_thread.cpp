// Thread objects: starting, stopping, restarting, crashing, and the registry
// that knows every running thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "orvel/core/exceptions.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/event.h"
#include "orvel/threads/shared_object.h"
#include "orvel/threads/thread.h"
#include "orvel/threads/thread_start_message.h"

namespace orvel {
namespace {

// Sleeps on its wake event until asked to end, as the pool's threads do.
class WaitingThread : public Thread {
public:
    // Each pass sleeps without a time limit, so the thread can end only if a stop request also
    // signals wakeEvent. stopAndWait relies on this to return.
    void run() override {
        ++runs;
        indexSeenInside = currentThreadIndex();
        // Set only after runs and indexSeenInside are written, so a test that has waited for
        // started may read both.
        started.set();
        while (!isTerminateRequested()) {
            wakeEvent.wait(os::infiniteWait);
            // Asked again after the wait, because the signal that comes with a stop request must
            // not count as a wake-up.
            if (!isTerminateRequested()) ++wakeUps;
        }
    }

    std::atomic<int> runs{0};
    std::atomic<int> wakeUps{0};
    // Starts at -2, which is neither a real index nor the -1 that currentThreadIndex gives for an
    // unregistered thread, so a run that never stored its index shows up.
    std::atomic<std::int64_t> indexSeenInside{-2};
    Event started;
};

// Does one thing and returns (or throws).
class OneShotThread : public Thread {
public:
    // The three throwing endings differ in what can catch them: a standard exception, the
    // library's own exception and a plain int, which no handler for std::exception would take.
    enum class Ending { normally, withStdException, withLibraryException, withAnInt };
    explicit OneShotThread(Ending ending = Ending::normally) : ending(ending) {}

    void run() override {
        // Counted before the switch, so runs that end in a throw are included.
        ++runs;
        switch (ending) {
        case Ending::normally:
            return;
        case Ending::withStdException:
            throw std::runtime_error("broken");
        case Ending::withLibraryException:
            throw ThreadPoolError();
        case Ending::withAnInt:
            throw 42;
        }
    }

    // Waits until run has returned, without touching the registry.
    void waitUntilDone() {
        while (isRunning()) std::this_thread::yield();
    }

    std::atomic<int> runs{0};
    // Kept from construction on, so a restarted object ends the same way every time.
    Ending ending;
};

// The registry is shared by the whole process, so each test has to find it empty and leave it
// empty. Otherwise the indices and counts expected below would depend on which tests ran before.
class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A finished thread can stay registered until it is cleaned up. Removing those first means
        // that the count below covers running threads only.
        Thread::removeFinishedThreads();
        ASSERT_EQ(Thread::registeredThreadCount(), 0u) << "a thread of an earlier test is still running";
    }
    // Runs after the locals of the test body are destroyed, so an entry still found here belongs
    // to a thread that outlived its test.
    void TearDown() override {
        Thread::removeFinishedThreads();
        EXPECT_EQ(Thread::registeredThreadCount(), 0u);
    }
};

TEST_F(ThreadTest, StartRunsAndStopAndWaitEndsTheThread) {
    WaitingThread thread;
    EXPECT_FALSE(thread.isRunning());
    thread.start("worker");
    // The limit turns a thread that never gets going into a failed test instead of a hanging one.
    ASSERT_TRUE(thread.started.wait(10000));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_EQ(thread.getName(), STRING("worker"));

    // The thread may not have reached its wait yet. The loop below ends only if the event
    // remembers a signal that arrives before anyone waits for it.
    thread.wake();
    while (thread.wakeUps < 1) std::this_thread::yield();

    thread.stopAndWait();
    EXPECT_FALSE(thread.isRunning());
    // The request stays set after the thread has ended; the next start clears it.
    EXPECT_TRUE(thread.isTerminateRequested());
    EXPECT_EQ(thread.runs, 1);
}

// A second start must change neither the name nor the thread id nor the number of registry
// entries. The run count is read after stopAndWait, when no late second run could still add to it.
TEST_F(ThreadTest, StartOnARunningThreadDoesNothing) {
    WaitingThread thread;
    thread.start("first");
    ASSERT_TRUE(thread.started.wait(10000));
    const std::uint32_t id = thread.getThreadId();
    thread.start("second");
    EXPECT_EQ(thread.getName(), STRING("first"));
    EXPECT_EQ(thread.getThreadId(), id);
    EXPECT_EQ(Thread::registeredThreadCount(), 1u);
    thread.stopAndWait();
    EXPECT_EQ(thread.runs, 1);
}

// Covers both ways to reach a restart: after run returned by itself, and after a stop request,
// which would end the new run at once if it were still set.
TEST_F(ThreadTest, FinishedThreadStartsAgainWithTheNewName) {
    OneShotThread thread;
    thread.start("first");
    // This wait leaves the old registry entry alone, so the next start has to cope with an object
    // that is still registered from its first run.
    thread.waitUntilDone();
    thread.start("second");
    thread.waitUntilDone();
    EXPECT_EQ(thread.runs, 2);
    EXPECT_EQ(thread.getName(), STRING("second"));

    WaitingThread waiting;
    waiting.start("a");
    ASSERT_TRUE(waiting.started.wait(10000));
    waiting.stopAndWait();
    waiting.start("b");  // clears the earlier stop request
    ASSERT_TRUE(waiting.started.wait(10000));
    EXPECT_TRUE(waiting.isRunning());
    EXPECT_FALSE(waiting.isTerminateRequested());
    waiting.stopAndWait();
    EXPECT_EQ(waiting.runs, 2);
}

// With no thread there is nothing that could report an end, so stopAndWait has to notice this and
// return. The run count shows that it does not start the thread either.
TEST_F(ThreadTest, StopAndWaitOnAThreadNeverStartedReturns) {
    WaitingThread thread;
    thread.stopAndWait();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.runs, 0);
}

// Takes the empty registry from ThreadTest, which is what makes index 0 in the expected line
// predictable.
class ThreadCrash : public ThreadTest, public ::testing::WithParamInterface<OneShotThread::Ending> {};

// The exception has to be caught outside run, or the process would end before the checks. The
// comparison is exact, so a second line or a text that depends on the exception type fails.
TEST_P(ThreadCrash, WritesOneLineAndLeavesTheThreadFinished) {
    OneShotThread thread(GetParam());
    ::testing::internal::CaptureStderr();
    thread.start("crasher");
    thread.waitUntilFinished();
    // isRunning is expected to be false just below, so the test spins until it is, in addition to
    // waiting for the finish.
    thread.waitUntilDone();
    // Fetching the text also ends the capture, which is why the second run opens a new one.
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(thread.isRunning());
    // The only registered thread, so its index is 0.
    EXPECT_EQ(output, "Thread Crash 0\n");

    // The process goes on and the object can be used again.
    ::testing::internal::CaptureStderr();
    thread.start("again");
    thread.waitUntilFinished();
    thread.waitUntilDone();
    // Still index 0: if the first run had left an entry in front of the new one, the line would
    // say 1.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Thread Crash 0\n");
    EXPECT_EQ(thread.runs, 2);
}

// The normal ending is left out because it must write nothing; NormalEndWritesNothing covers it.
INSTANTIATE_TEST_SUITE_P(Exceptions, ThreadCrash,
                         ::testing::Values(OneShotThread::Ending::withStdException,
                                           OneShotThread::Ending::withLibraryException,
                                           OneShotThread::Ending::withAnInt));

TEST_F(ThreadTest, NormalEndWritesNothing) {
    OneShotThread thread;
    ::testing::internal::CaptureStderr();
    thread.start("quiet");
    thread.waitUntilFinished();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ThreadTest, RegistryFindsRunningThreadsByIdAndForgetsFinishedOnes) {
    WaitingThread first;
    WaitingThread second;
    first.start("first");
    second.start("second");
    ASSERT_TRUE(first.started.wait(10000));
    ASSERT_TRUE(second.started.wait(10000));
    // Indices follow the order of the start calls, whichever of the two threads gets to run first.
    EXPECT_EQ(first.indexSeenInside, 0);
    EXPECT_EQ(second.indexSeenInside, 1);

    // A value that findThread is not expected to deliver, so a lookup that leaves index untouched
    // is noticed.
    std::int64_t index = -2;
    SharedPointer<Thread> found = Thread::findThread(second.getThreadId(), index);
    EXPECT_EQ(found.get(), &second);
    EXPECT_EQ(index, 1);
    // The registry and `found` both hold a reference.
    EXPECT_EQ(second.getRefCount(), 2);
    found.reset();

    EXPECT_EQ(Thread::currentThreadIndex(), -1) << "the test's own thread is not registered";
    // An id that no registered thread is expected to have. The failed lookup must overwrite index,
    // which still holds 1 from the previous call.
    found = Thread::findThread(0xFFFFFFF0u, index);
    EXPECT_FALSE(found);
    EXPECT_EQ(index, -1);

    // Stopping also removes the registry entry: the lookup of first fails below and its reference
    // count is back to 0, although the object itself lives on.
    first.stopAndWait();
    // Entries behind a removed one move up.
    found = Thread::findThread(second.getThreadId(), index);
    EXPECT_EQ(index, 0);
    found.reset();
    found = Thread::findThread(first.getThreadId(), index);
    EXPECT_FALSE(found);
    EXPECT_EQ(first.getRefCount(), 0);

    second.stopAndWait();
    EXPECT_EQ(Thread::registeredThreadCount(), 0u);
    EXPECT_EQ(second.getRefCount(), 0);
}

TEST_F(ThreadTest, DestroyingAFinishedThreadDropsItsRegistryEntry) {
    {
        OneShotThread thread;
        thread.start("short-lived");
        // stopAndWait would remove the entry; this wait keeps it, so that the destructor is what
        // has to drop it.
        thread.waitUntilDone();
        EXPECT_EQ(Thread::registeredThreadCount(), 1u);
    }
    // Without this the next clean-up would read the destroyed object.
    EXPECT_EQ(Thread::registeredThreadCount(), 0u);
    Thread::removeFinishedThreads();
}

TEST(SharedObject, CountsReferencesAndDeletesOnlyWhenAsked) {
    // Reports its destruction through a flag outside the object, since a deleted object cannot be
    // asked.
    struct Probe : SharedObject {
        explicit Probe(bool *deleted) : deleted(deleted) {}
        ~Probe() override { *deleted = true; }
        bool *deleted;
    };

    bool kept = false;
    {
        Probe probe(&kept);
        probe.addRef();
        probe.addRef();
        EXPECT_EQ(probe.getRefCount(), 2);
        // The count falls from 2 to 0 while the object sits on the stack, where a delete would be
        // invalid. This is why deletion has to be requested with setAutoDelete.
        probe.release();
        probe.release();
        EXPECT_EQ(probe.getRefCount(), 0);
        EXPECT_FALSE(kept) << "deleted without autoDelete";
    }

    bool deleted = false;
    // Owned by its own reference count from here on.
    Probe *owned = new Probe(&deleted);
    // Has to be set before the last pointer lets go, or the object would outlive them all and
    // leak.
    owned->setAutoDelete(true);
    {
        SharedPointer<Probe> a(owned);
        SharedPointer<Probe> b(a);
        SharedPointer<Probe> c;
        c = a;
        c = c;  // the same object: nothing changes
        EXPECT_EQ(owned->getRefCount(), 3);
        // Moving hands over the reference of b, so the count stays at 3, now held by a, c and
        // moved.
        SharedPointer<Probe> moved(std::move(b));
        EXPECT_FALSE(b);
        EXPECT_EQ(owned->getRefCount(), 3);
    }
    EXPECT_TRUE(deleted);
}

TEST(SharedObject, ConcurrentReferencesKeepAnExactCount) {
    // Automatic deletion stays off, as the count may touch 0 many times while both threads still
    // use the object.
    struct Counted : SharedObject {};
    Counted object;
    // Each pass adds two references and drops both again. With two threads of 5000 passes, a
    // single lost update would leave the final count off 0.
    auto churn = [&] {
        for (int i = 0; i < 5000; ++i) {
            SharedPointer<Counted> a(&object);
            SharedPointer<Counted> b(a);
        }
    };
    std::thread one(churn);
    std::thread two(churn);
    one.join();
    two.join();
    EXPECT_EQ(object.getRefCount(), 0);
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// What the user reads when a thread cannot be had: the reason and the size
// asked for where the system names them, the bare sentence otherwise.
TEST(ThreadStartMessage, NamesWhatIsShortAndTheSizeAskedFor) {
    // A size of 0 means that none is known, and the bracket is then left out. For the shortage
    // `other` the size is ignored even when given. Megabytes are decimal: 8388608 / 1000000 is
    // 8.39, shown as 8.4 MB, where binary units would give 8.0. Small sizes such as 48 are written
    // in bytes.
    struct Case {
        os::ThreadShortage shortage;
        std::uint64_t bytes;
        const char *message;
    };
    const Case cases[] = {
        {os::ThreadShortage::other, 0, "Thread could not be started"},
        {os::ThreadShortage::other, 8388608, "Thread could not be started"},
        {os::ThreadShortage::memory, 8388608, "Thread could not be started: not enough memory (8.4 MB asked for)"},
        {os::ThreadShortage::memory, 2097152, "Thread could not be started: not enough memory (2.1 MB asked for)"},
        {os::ThreadShortage::memory, 48, "Thread could not be started: not enough memory (48 bytes asked for)"},
        {os::ThreadShortage::memory, 0, "Thread could not be started: not enough memory"},
        {os::ThreadShortage::memoryOrThreadSlots, 8388608,
         "Thread could not be started: not enough memory, or too many threads (8.4 MB asked for)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(threadStartMessage({c.shortage, c.bytes}), c.message);
}

}  // namespace
}  // namespace orvel
