// The thread behind a BackgroundJob.
#include "orvel/threads/background_job.h"

#include <utility>

namespace orvel {

BackgroundJob::BackgroundJob(const STRING &name, Work jobWork) : work(std::move(jobWork))
{
    // Every member is constructed by now, so the new thread may use them.
    runner.start(name);
}

BackgroundJob::~BackgroundJob()
{
    // Comes before wait, which would otherwise sit out the whole work.
    requestStop();
    wait();
}

void BackgroundJob::wait()
{
    runner.waitUntilFinished();
    Thread::removeFinishedThreads();
}

void BackgroundJob::Runner::run()
{
    try {
        job.work(job.stopFlag);
    } catch (...) {
        job.thrown = std::current_exception();
    }
    // Stored last, with release, so failure() reads thrown only once it is complete.
    job.finished.store(true, std::memory_order_release);
}

}  // namespace orvel
