// Work a window has done off its own thread: the deep picture now, other long
// searches later. At most one job is current; it tells the window of news by
// posting it WM_USER + 30 with this holder's tag, so the window's thread is
// only ever busy with short handlers and never waits for the work. A job
// that is stopped (because its result is no longer wanted) is set aside and
// left to end by itself within milliseconds; set-aside jobs are cleared up
// whenever the holder is used, and the destructor stops and waits for all,
// so no thread outlives the window.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "orvel/threads/background_job.h"

// The message a job posts to its window; lParam is the holder's tag.
inline constexpr UINT kBackgroundWorkMessage = WM_USER + 30;

class BackgroundWork {
public:
    explicit BackgroundWork(LPARAM tag) : messageTag(tag) {}
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    // A function for the job to call (from any thread) when the window
    // should look at it: posts the message to window.
    std::function<void()> notifier(HWND window) const;
    LPARAM tag() const { return messageTag; }

    // Stops the current job, if any, and starts work as the current one.
    // LibraryException when no thread can be started.
    void start(const char *name, orvel::BackgroundJob::Work work);
    // Sets the current job aside, told to stop.
    void stop();
    // The current job, or null.
    orvel::BackgroundJob *current() const { return job.get(); }
    // Waits until the current job has ended and drops it.
    void finish();
    // Drops the jobs set aside that have ended.
    void clearStopped();
    // Jobs set aside that have not been cleared yet.
    std::size_t stoppedCount() const { return stopped.size(); }

private:
    LPARAM messageTag;
    std::unique_ptr<orvel::BackgroundJob> job;
    std::vector<std::unique_ptr<orvel::BackgroundJob>> stopped;
};
