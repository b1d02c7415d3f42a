// One piece of work on a thread of its own, for a thread that must not wait
// for it: a window's, which has to go on handling its messages while a
// picture is computed or something is searched. The work is handed a stop
// flag and is expected to look at it often and return soon after it is set;
// the starter asks for the stop and learns of the end without blocking, and
// only waits (in the destructor) for a job that has been told to stop.
//
//     BackgroundJob job("Picture", [&](const std::atomic<bool> &stop) { ... });
//     ...                        // the starter goes on with its own work
//     if (job.isFinished()) ...  // or the work tells it by a message of its own
//     job.requestStop();         // a new request makes this one worthless
#pragma once

#include <atomic>
#include <exception>
#include <functional>

#include "orvel/core/string.h"
#include "orvel/threads/thread.h"

namespace orvel {

class BackgroundJob {
public:
    using Work = std::function<void(const std::atomic<bool> &stop)>;

    // Starts work on a new thread named name. Throws LibraryException when no
    // thread can be started.
    BackgroundJob(const STRING &name, Work work);
    // Asks the work to stop and waits until its thread has ended, so that
    // nothing the work refers to may go away before it.
    ~BackgroundJob();

    BackgroundJob(const BackgroundJob &) = delete;
    BackgroundJob &operator=(const BackgroundJob &) = delete;

    void requestStop() { stopFlag.store(true); }
    bool isStopRequested() const { return stopFlag.load(); }
    // The work has returned (or thrown); what it wrote is visible to the
    // caller from here on.
    bool isFinished() const { return finished.load(std::memory_order_acquire); }
    // Waits until the work has returned.
    void wait();
    // What the work threw, once it is finished; null if it returned.
    std::exception_ptr failure() const { return isFinished() ? thrown : nullptr; }

private:
    class Runner : public Thread {
    public:
        explicit Runner(BackgroundJob &owner) : job(owner) {}
        void run() override;

    private:
        BackgroundJob &job;
    };

    Work work;
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> finished{false};
    std::exception_ptr thrown;
    Runner runner{*this};
};

}  // namespace orvel
