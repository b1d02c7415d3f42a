// A thread object: a subclass supplies run(), start() runs it on a new system
// thread, and stopAndWait() asks it to end and waits for it. The subclass's
// run() sleeps on wakeEvent and tests terminateRequested before and after
// every wait; others wake it with wake().
//
// Every started Thread is kept in a process-wide registry until it has
// finished, so that a thread can be found by its system id, e.g. to print
// the index of a thread whose run() threw.
#pragma once

#include <atomic>
#include <cstdint>

#include "orvel/core/string.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/event.h"
#include "orvel/threads/shared_object.h"

namespace orvel {

class Thread : public SharedObject {
public:
    Thread();
    // Neither stops nor waits for the thread: a Thread must have finished
    // (running() false) before it is destroyed. Removes the object from the
    // registry if it is still listed there.
    ~Thread() override;

    // The thread's work; returns when terminateRequested is seen. An
    // exception that leaves it ends the thread with one "Thread Crash " line
    // on the standard error stream.
    virtual void run() = 0;

    // Starts the thread unless it is running. A finished Thread may be
    // started again. Throws LibraryException if the system cannot create a
    // thread.
    void start(const STRING &threadName);
    // Sets terminateRequested, wakes the thread and waits until it has ended.
    void stopAndWait();
    // Waits until the thread has ended, without asking it to.
    void waitUntilFinished();

    void requestTerminate() { terminateRequested.store(true); }
    bool isTerminateRequested() const { return terminateRequested.load(); }
    bool isRunning() const { return running.load(); }
    void wake() { wakeEvent.set(); }
    std::uint32_t getThreadId() const { return threadId.load(); }
    const STRING &getName() const { return name; }

    // Drops the registry's references to threads that are no longer running.
    static void removeFinishedThreads();
    // The first registered thread with the system id threadId, and its index
    // in the registry; an empty pointer and index -1 if there is none.
    static SharedPointer<Thread> findThread(std::uint32_t threadId, std::int64_t &index);
    // The registry index of the calling thread, -1 if it is not registered.
    static std::int64_t currentThreadIndex();
    // Number of registry entries, for diagnostics and tests.
    static std::size_t registeredThreadCount();

protected:
    Event wakeEvent;

private:
    static std::uint32_t threadEntry(void *parameter);

    // Written by the starter and by the new thread itself (the same value),
    // read by findThread on any thread.
    std::atomic<std::uint32_t> threadId{0};
    STRING name;
    os::ThreadHandle handle = nullptr;
    std::atomic<bool> terminateRequested{false};
    std::atomic<bool> running{false};
};

}  // namespace orvel
