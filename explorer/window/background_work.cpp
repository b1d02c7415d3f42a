// Starting, setting aside and clearing up a window's background jobs.
#include "explorer/window/background_work.h"

#include <algorithm>
#include <utility>

BackgroundWork::~BackgroundWork()
{
    // All are told first, so that they wind down together.
    if (job)
        job->requestStop();
    for (auto &old : stopped)
        old->requestStop();
    job.reset();
    stopped.clear();
}

std::function<void()> BackgroundWork::notifier(HWND window) const
{
    const LPARAM value = messageTag;
    // A window that is gone makes the post fail, which is all right: nobody
    // is left to tell.
    return [window, value] { PostMessageA(window, kBackgroundWorkMessage, 0, value); };
}

void BackgroundWork::start(const char *name, orvel::BackgroundJob::Work work)
{
    stop();
    job = std::make_unique<orvel::BackgroundJob>(orvel::STRING(name), std::move(work));
}

void BackgroundWork::stop()
{
    if (job) {
        job->requestStop();
        stopped.push_back(std::move(job));
    }
    clearStopped();
}

void BackgroundWork::finish()
{
    if (job) {
        job->wait();
        job.reset();
    }
    clearStopped();
}

void BackgroundWork::clearStopped()
{
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(),
                                 [](const std::unique_ptr<orvel::BackgroundJob> &old) { return old->isFinished(); }),
                  stopped.end());
}
