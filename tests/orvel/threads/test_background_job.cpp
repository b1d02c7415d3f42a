// BackgroundJob: the work runs off the starter's thread, a stop request ends
// it, a failure is kept for the starter, and nothing of the job outlives it.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "orvel/threads/background_job.h"
#include "orvel/threads/event.h"
#include "orvel/os/os_threads.h"

namespace orvel {
namespace {

TEST(BackgroundJob, RunsOnAThreadOfItsOwnAndTellsWhenFinished) {
    const std::uint32_t starter = os::currentThreadId();
    // Starts as the starter's own id, so the last check also fails if the work never ran.
    std::uint32_t worker = starter;
    int result = 0;
    {
        BackgroundJob job("Job", [&](const std::atomic<bool> &) {
            worker = os::currentThreadId();
            result = 42;
        });
        job.wait();
        EXPECT_TRUE(job.isFinished());
        EXPECT_FALSE(job.isStopRequested());
        EXPECT_EQ(job.failure(), nullptr);
        // What the work wrote is visible once it is finished.
        EXPECT_EQ(result, 42);
    }
    EXPECT_NE(worker, starter);
}

TEST(BackgroundJob, StopRequestEndsWorkThatLooksAtTheFlag) {
    // The work uses the event and the counter by reference. Both are declared before the job and
    // so are destroyed after it.
    Event started;
    std::atomic<int> rounds{0};
    BackgroundJob job("Job", [&](const std::atomic<bool> &stop) {
        started.set();
        while (!stop.load()) {
            ++rounds;
            os::sleepMs(1);
        }
    });
    // Without this wait the stop request could come before the work has begun, and the loop would
    // not be tested.
    ASSERT_TRUE(started.wait(5000));
    EXPECT_FALSE(job.isFinished());
    job.requestStop();
    job.wait();
    EXPECT_TRUE(job.isFinished());
    EXPECT_TRUE(job.isStopRequested());
}

TEST(BackgroundJob, DestructorStopsAndWaitsSoNoThreadIsLeft) {
    // The count is compared with this earlier value, as other tests may have left threads
    // registered.
    const std::size_t before = Thread::registeredThreadCount();
    std::atomic<bool> sawStop{false};
    {
        Event started;
        BackgroundJob job("Job", [&](const std::atomic<bool> &stop) {
            started.set();
            while (!stop.load()) os::sleepMs(1);
            // Set after the loop, so it is true after the scope only if the destructor both
            // requested the stop and waited.
            sawStop = true;
        });
        ASSERT_TRUE(started.wait(5000));
    }
    EXPECT_TRUE(sawStop.load());
    Thread::removeFinishedThreads();
    EXPECT_EQ(Thread::registeredThreadCount(), before);
}

TEST(BackgroundJob, KeepsWhatTheWorkThrew) {
    BackgroundJob job("Job", [](const std::atomic<bool> &) { throw std::runtime_error("no memory"); });
    job.wait();
    // Must end the test on null, because rethrow_exception requires an exception. That wait
    // returned normally shows the failure is kept, not thrown there.
    ASSERT_NE(job.failure(), nullptr);
    EXPECT_THROW(std::rethrow_exception(job.failure()), std::runtime_error);
}

}  // namespace
}  // namespace orvel
